#!/usr/bin/env bash
# The XYZ bytes and messages of both programs, pinned: the demo surveys and
# three generated surveys of the benchmarks' shape, against checksums taken
# from an earlier build. Any change to an output byte shows here.
# check_outputs.sh KARVEN KARVEN_CONVERT MAKE_SURVEY
set -euo pipefail
karven=$1 convert=$2 make_survey=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$root"/demo/* .
"$make_survey" S1.KUV 100 1000 1
"$make_survey" S2.KUV 50 10000 7
"$make_survey" S3.KUV 5000 100 3 nobase
"$convert" --sheet 0,1000,0,600 --output DEMO HILL1 CREEK HILLS.LST 2>DEMO.err
"$convert" --sheet 0,1000000,0,1000000 --output BIG S1 S2 S3 2>BIG.err
"$convert" --sheet 1200,3000,100,40000 --output PART S1 S2 S3 2>PART.err
# The interactive run on the demo, its answers piped: the same XYZ as the batch tool.
mkdir KUV && cp "$root"/KUV/* KUV/
printf '0,1000,0,600\rY\rHILL1\rCREEK\rHILLS.LST\r\r\r\rINTER\r\006' | "$karven" >screen.bin 2>/dev/null
md5sum -c "$here/outputs.md5"
