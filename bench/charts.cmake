# The chart windows: term structures valued after a change of the record, and
# Ondrelle's charts redrawn after OK (bench/run-chart-benchmarks.sh).
if(BREVANT_WITH_UI)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(chart_benchmarks ${CMAKE_CURRENT_LIST_DIR}/chart_bench.cpp)
  target_link_libraries(chart_benchmarks PRIVATE pricer_charts discount_sum_charts Qt6::Test
                                                 widgets_benchmark_main)
endif()
