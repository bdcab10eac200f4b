#pragma once

#include <optional>
#include <string_view>

namespace analytics {

// The instruction sets the row evaluation runs on. Every path gives the same
// bits; they differ only in speed.
enum class VectorPath {
    baseline,  // SSE2, on every x86-64: products split by Dekker's method
    avx2,      // AVX2 with fused multiply-add
    avx512,    // AVX-512 F and DQ with fused multiply-add
};

// The path this machine can run, chosen once per process: the widest the
// processor and the operating system support, narrowed (never widened) by
// the environment variable BREVANT_VECTOR_PATH = baseline | avx2 | avx512,
// which exists for benchmarks.
VectorPath activeVectorPath();

// Whether this machine can run the path at all.
bool isSupported(VectorPath path);

std::string_view nameOf(VectorPath path);
std::optional<VectorPath> vectorPathNamed(std::string_view name);

}  // namespace analytics
