# Lists the texts of a translation file that have no translation yet, so the
# build says which ones a language still shows in English:
#   cmake -DTS=<file.ts> -P reportuntranslated.cmake
file(READ "${TS}" ts)
# Entities hold ';', which separates CMake list items: set them aside.
string(REPLACE ";" "@SEMICOLON@" ts "${ts}")
string(REPLACE "</context>" "</context>;" contexts "${ts}")
set(missing)
foreach(context IN LISTS contexts)
    string(REGEX MATCH "<name>([^<]*)</name>" _ "${context}")
    set(name "${CMAKE_MATCH_1}")
    string(REPLACE "</message>" "</message>;" messages "${context}")
    foreach(message IN LISTS messages)
        if(message MATCHES "type=\"unfinished\"" AND message MATCHES "<source>([^<]*)</source>")
            list(APPEND missing "${name}: ${CMAKE_MATCH_1}")
        endif()
    endforeach()
endforeach()
list(LENGTH missing count)
if(count GREATER 0)
    list(JOIN missing "\n  " lines)
    string(REPLACE "@SEMICOLON@" ";" lines "${lines}")
    message(WARNING "${TS}: ${count} untranslated text(s):\n  ${lines}")
endif()
