// Writes one of the benchmarks' generated surveys: make_survey PATH LINES READINGS SEED [nobase].
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/support/survey_generator.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: make_survey PATH LINES READINGS SEED [nobase]\n");
    return 2;
  }
  karven::bench::SurveyShape shape;
  shape.lines = std::atoi(argv[2]);
  shape.readingsPerLine = std::atoi(argv[3]);
  shape.seed = static_cast<std::uint32_t>(std::atoi(argv[4]));
  shape.withBaseLevel = !(argc > 5 && std::strcmp(argv[5], "nobase") == 0);
  return karven::bench::writeSurvey(argv[1], shape) > 0 ? 0 : 1;
}
