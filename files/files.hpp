// Files as both programs open them: a file handle that closes itself, and a
// failure told as the absolute path and the system's own words.
//
// Contract: plain C++, no Qt, no locale. Nothing here reads or writes a
// file's content; the caller does, and reports what fails with fileError.
#pragma once

#include "files/file_error.hpp"
#include "files/owned_file.hpp"
