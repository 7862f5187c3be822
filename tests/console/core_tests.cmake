# tincta_test(console_core_tests ... LIBS tincta_console)
