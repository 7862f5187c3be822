# tincta_test(console_dos_tests ... LIBS tincta_console)
