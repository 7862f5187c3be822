target_sources(tincta_console PRIVATE console_stub.cpp)
