#pragma once
// A program started with standard input, output or error closed would give
// that descriptor to the first file it opens, and then write its messages
// into it (an XYZ file), or read keys from it.
namespace karven::platform {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed. Called
// first in main, before anything is opened; a system without /dev/null ends
// the program at once (status 2), as nothing else would be safe.
void openClosedStandardStreams();

}  // namespace karven::platform
