# The Windows programs (included from app/CMakeLists.txt in a Windows build).
