# What quotes imply: valuations per implied value, a portfolio on all cores.
add_executable(calibration_benchmarks ${CMAKE_CURRENT_LIST_DIR}/calibration_bench.cpp)
target_include_directories(calibration_benchmarks PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(calibration_benchmarks PRIVATE pricer_calibration benchmark::benchmark_main)
