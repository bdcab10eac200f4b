#include "module/os_error.hpp"

#include <pybind11/pybind11.h>

#include "files/file_error.hpp"

namespace brevant_python {

void raiseFileError(const std::filesystem::path& path, int errnoValue) {
    const files::FileError error = files::fileError(path, errnoValue);
    PyErr_SetObject(PyExc_OSError, pybind11::make_tuple(errnoValue, error.reason,
                                                        error.path.string())
                                       .ptr());
    throw pybind11::error_already_set();
}

}  // namespace brevant_python
