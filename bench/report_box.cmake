# Ondrelle's report box: the megabyte report going in once per run, and the
# re-read of every field, report included, on each keystroke.
if(TARGET discount_sum_ui)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(report_box_benchmarks ${CMAKE_CURRENT_LIST_DIR}/report_box_bench.cpp)
  target_link_libraries(report_box_benchmarks PRIVATE discount_sum_ui Qt6::Test
                                                      widgets_benchmark_main)
endif()
