# A book under scenarios on all cores against the ideal, and the book
# window's first rows and keystrokes while it values.
add_executable(scenario_benchmarks ${CMAKE_CURRENT_LIST_DIR}/scenarios_bench.cpp)
target_link_libraries(scenario_benchmarks PRIVATE pricer_scenarios pricer_portfolio sample_book
                                                  benchmark::benchmark_main)
if(BREVANT_WITH_UI)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(book_window_benchmarks ${CMAKE_CURRENT_LIST_DIR}/book_window_bench.cpp)
  target_link_libraries(book_window_benchmarks PRIVATE pricer_charts sample_book Qt6::Test
                                                       widgets_benchmark_main)
endif()
