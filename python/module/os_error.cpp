#include "module/os_error.hpp"

#include <cerrno>
#include <cstdio>

#include <pybind11/pybind11.h>

#include "files/file_error.hpp"

namespace brevant_python {

void raiseFileError(const std::filesystem::path& path, int errnoValue) {
    const files::FileError error = files::fileError(path, errnoValue);
    // A path's bytes need not be UTF-8: they come back as os.fsdecode gives
    // them, with surrogate escapes, so that os.fsencode restores them.
    const std::string& bytes = error.path.native();
    const pybind11::object filename = pybind11::reinterpret_steal<pybind11::object>(
        PyUnicode_DecodeFSDefaultAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size())));
    if (!filename) {
        throw pybind11::error_already_set();
    }
    PyErr_SetObject(PyExc_OSError, pybind11::make_tuple(errnoValue, error.reason, filename).ptr());
    throw pybind11::error_already_set();
}

files::OwnedFile openForReading(const std::filesystem::path& path) {
    int openError = 0;
    files::OwnedFile file;
    {
        pybind11::gil_scoped_release released;
        errno = 0;
        file.reset(std::fopen(path.c_str(), "r"));
        openError = errno;
    }
    if (!file) {
        raiseFileError(path, openError);
    }
    return file;
}

}  // namespace brevant_python
