# The C++ side of the Python package's benchmarks (bench/python_bench.py):
# the engine's own call for the work a Python call does.
if(TARGET brevant_module)
  add_executable(claims_benchmarks ${CMAKE_CURRENT_LIST_DIR}/claims_bench.cpp)
  target_link_libraries(claims_benchmarks PRIVATE pricer_bond benchmark::benchmark_main)
endif()
