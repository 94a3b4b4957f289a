# match3_desktop_exec_line(OUT PROGRAM): the Exec value of a desktop entry that starts PROGRAM, a
# full path, quoted as the desktop entry rules ask when the path holds a space or another reserved
# character (double quotes round it, a backslash before " ` $ and \), then written as a string
# value (every backslash doubled) with % doubled for the field codes. Used when the build is
# configured and again when it is installed, where the prefix may be another.
function(match3_desktop_exec_line out program)
  set(line "${program}")
  if(line MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\" line "${line}")
    string(REPLACE "\"" "\\\"" line "${line}")
    string(REPLACE "`" "\\`" line "${line}")
    string(REPLACE "$" "\\$" line "${line}")
    set(line "\"${line}\"")
    string(REPLACE "\\" "\\\\" line "${line}")
  endif()
  string(REPLACE "%" "%%" line "${line}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()
