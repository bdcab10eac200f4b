/*
 * Picks the instruction set for the row evaluation: it asks the processor, lets an environment
 * variable narrow the answer, and keeps the result for the rest of the process. The enumerators
 * must stay in order from narrowest to widest, because std::min and <= compare them as numbers.
 */
#include "analytics/vector_path.hpp"

#include <algorithm>
#include <cstdlib>

namespace analytics {

namespace {

VectorPath widestSupported() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("fma")) {
        return VectorPath::avx512;
    }
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
        return VectorPath::avx2;
    }
    return VectorPath::baseline;
}

VectorPath chosenPath() {
    const VectorPath widest = widestSupported();
    const char* forced = std::getenv("BREVANT_VECTOR_PATH");
    if (forced == nullptr) {
        return widest;
    }
    // A name that matches none exactly, such as "AVX2", is ignored and the widest path stands.
    // Asking for avx512 on a machine that stops at avx2 gives min(2, 1), which is avx2.
    const std::optional<VectorPath> named = vectorPathNamed(forced);
    return named ? std::min(*named, widest) : widest;
}

}  // namespace

VectorPath activeVectorPath() {
    // Set on the first call, so later changes to the environment have no effect.
    static const VectorPath path = chosenPath();
    return path;
}

bool isSupported(VectorPath path) {
    return path <= widestSupported();
}

std::string_view nameOf(VectorPath path) {
    switch (path) {
        case VectorPath::baseline:
            return "baseline";
        case VectorPath::avx2:
            return "avx2";
        case VectorPath::avx512:
            return "avx512";
    }
    return "baseline";
}

std::optional<VectorPath> vectorPathNamed(std::string_view name) {
    for (VectorPath path : {VectorPath::baseline, VectorPath::avx2, VectorPath::avx512}) {
        if (name == nameOf(path)) {
            return path;
        }
    }
    return std::nullopt;
}

}  // namespace analytics
