// The standard descriptors a process may be started without.
//
// A program started with standard input, output or error closed (`2>&-`)
// would give their numbers to the first files it opens: a message meant for
// standard error would then be written into a company file or a report
// being written. HoldStandardDescriptors fills each closed one of 0, 1 and
// 2 with /dev/null opened the other way round (standard input for writing,
// the outputs for reading), so that a read or write on it still fails as on
// a closed descriptor (EBADF), which the commands report, while no file the
// program opens can take its number.
#pragma once

namespace quillmark::base {

// Called first thing in main, before any file is opened. Where /dev/null
// cannot be opened (a chroot without /dev), the root folder stands in.
void HoldStandardDescriptors();

}  // namespace quillmark::base
