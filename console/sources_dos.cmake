# target_sources(tincta_console PRIVATE ...)
