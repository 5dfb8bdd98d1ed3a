# Texts the build sets: the maker's credits shown by every plug-in descriptor and the web page the
# settings dialog's "www" opens. Generated into generated/BuildSettings.h.
set(GD_AUTHOR "Brakvel" CACHE STRING "Author text of the plug-in descriptors")
set(GD_COPYRIGHT "Copyright (c) 2026 Brakvel" CACHE STRING "Copyright text of the plug-in descriptors")
set(GD_WEB_ADDRESS "https://brakvel.example/glimmerdusk/" CACHE STRING "The maker's web page")
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${PROJECT_BINARY_DIR}/generated/BuildSettings.h @ONLY)
include_directories(${PROJECT_BINARY_DIR})
