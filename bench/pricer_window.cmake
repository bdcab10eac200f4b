# Brevant's window driven as a person would, timed from outside as a whole
# process by process-scaling.py: "Run from File" against the command line,
# and the time from Escape or Close during a command to the program's end.
if(TARGET pricer_ui)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(pricer_window_bench ${CMAKE_CURRENT_LIST_DIR}/pricer_window_bench.cpp)
  target_link_libraries(pricer_window_bench PRIVATE pricer_ui Qt6::Test)
endif()
