# tincta_test(console_vt_tests ... LIBS tincta_console)
