# cmake -DOUTPUT=<header> -DFILES=<file;...> -P HashResources.cmake
# Writes a header defining GD_RESOURCE_HASHES, the SHA-256 of each file in turn.
set(hashes "")
foreach(file IN LISTS FILES)
  file(SHA256 "${file}" hash)
  string(APPEND hashes "${hash}")
endforeach()
file(WRITE "${OUTPUT}" "#define GD_RESOURCE_HASHES \"${hashes}\"\n")
