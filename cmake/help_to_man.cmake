# The manual page of a program, made from its --help text, so that the two
# never say different things:
#   cmake -DPROGRAM=path -DNAME=kasa -DVERSION=1.0.0 -DSUMMARY="one line"
#         -DOUTPUT=kasa.1 -P help_to_man.cmake
# The text goes into the page as it is (no fill, no adjusting); roff's
# escape character, a dot or quote that starts a line and the hyphen are
# escaped so that the page shows the text byte for byte.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help ended with ${status}")
endif()
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" help "\n${help}")
string(TOUPPER "${NAME}" title)
file(WRITE ${OUTPUT}.tmp
  ".TH ${title} 1 \"\" \"${NAME} ${VERSION}\" \"User Commands\"\n"
  ".SH NAME\n"
  "${NAME} \\- ${SUMMARY}\n"
  ".SH DESCRIPTION\n"
  ".nf${help}"
  ".fi\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
