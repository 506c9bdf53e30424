#pragma once
// The system's own words that both programs show.
#include <string_view>

namespace karven {

// The run's last word.
inline constexpr std::string_view kNormalEndMessage = "Program Terminated - Normal end to DORVALE";
inline constexpr std::string_view kAbnormalEndMessage = "Program Aborted - Abnormal end to DORVALE";
inline constexpr std::string_view kOutputNotOpenedMessage = "Unable to open Output File in MAIN";

// The map sheet refused.
inline constexpr std::string_view kInvalidBoundariesMessage = "[Error - Invalid Boundaries]";

// An input or output file refused.
inline constexpr std::string_view kFileDoesNotExist = "File does not exist";
inline constexpr std::string_view kFileCannotBeRead = "File cannot be read";
inline constexpr std::string_view kInvalidInputFile = "Invalid Input File - ";
inline constexpr std::string_view kFileCannotBeCreated = "File cannot be created";
inline constexpr std::string_view kFileNameRequired = "File name required";
inline constexpr std::string_view kDirectoryNotFile = "Name of a directory, not a file";
inline constexpr std::string_view kDamagedHeader = "File looks like a survey with a damaged header";
inline constexpr std::string_view kDamagedFirstRecord = "File looks like a survey with a damaged first record";

}  // namespace karven
