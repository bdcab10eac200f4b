// Files as both programs open them: a file handle that closes itself, a
// failure told as the absolute path and the system's own words, and an open
// file's bytes as a byte source for a reader of lines.
//
// Contract: plain C++, no Qt, no locale. Nothing here interprets a file's
// content; the caller does, and reports what fails with fileError.
#pragma once

#include "files/byte_source.hpp"
#include "files/file_byte_source.hpp"
#include "files/file_error.hpp"
#include "files/owned_file.hpp"
