// The translation unit of a shared precompiled header (see PelkoHelpers.cmake).
