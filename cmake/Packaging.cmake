# The operator-facing files and the Debian package: the manual page built
# from the program's own help texts, the bash completion, the documentation,
# and CPack's settings for `scripts/package`.

if(NOT UNIX)
  return()
endif()

# The package's version is the one the program reports.
file(STRINGS "${PROJECT_SOURCE_DIR}/src/cli/program_info.h" otx_version_line
     REGEX "kVersion = \"v?[0-9.]+\"")
string(REGEX REPLACE ".*\"v?([0-9.]+)\".*" "\\1" otx_program_version "${otx_version_line}")
if(NOT otx_program_version)
  message(FATAL_ERROR "cannot read the program's version from src/cli/program_info.h")
endif()

set(otx_packaging_dir "${PROJECT_SOURCE_DIR}/packaging")
set(otx_man_page "${PROJECT_BINARY_DIR}/otx.1")
add_custom_command(
  OUTPUT "${otx_man_page}" "${otx_man_page}.gz"
  COMMAND sh "${otx_packaging_dir}/make-manpage" "$<TARGET_FILE:otx>" "${otx_packaging_dir}/otx-extra.1"
          "${otx_man_page}"
  COMMAND gzip -9nf -k "${otx_man_page}"
  DEPENDS otx "${otx_packaging_dir}/make-manpage" "${otx_packaging_dir}/otx-extra.1"
  COMMENT "Writing the manual page otx.1 from otx --help"
  VERBATIM)
add_custom_target(otx_man_page ALL DEPENDS "${otx_man_page}")

set(otx_changelog "${PROJECT_BINARY_DIR}/changelog.gz")
configure_file("${otx_packaging_dir}/changelog.in" "${PROJECT_BINARY_DIR}/changelog" @ONLY)
add_custom_command(
  OUTPUT "${otx_changelog}"
  COMMAND gzip -9nf -k "${PROJECT_BINARY_DIR}/changelog"
  DEPENDS "${PROJECT_BINARY_DIR}/changelog"
  VERBATIM)
add_custom_target(otx_changelog ALL DEPENDS "${otx_changelog}")

include(GNUInstallDirs)
# The package holds only what these rules install, and scripts/package builds
# just those targets: installing must not build every test and benchmark.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
install(TARGETS otx RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${otx_man_page}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${otx_packaging_dir}/otx.bash-completion"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions" RENAME otx)
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${otx_packaging_dir}/copyright" "${otx_changelog}"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/otx")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME otx)
set(CPACK_PACKAGE_VERSION "${otx_program_version}")
set(CPACK_PACKAGE_CONTACT "OTX maintainers <otx-maintainers@vennrick.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "installer and upgrader for QX clusters")
set(CPACK_PACKAGE_DESCRIPTION
    "OTX installs, upgrades, converts, backs up and restores QX, a clustered\n"
    "server product, on remote Linux hosts by driving the task runner sarvik.\n"
    "It offers non-interactive commands that run one plan from a parameters\n"
    "file, with a dry run, and a full-screen terminal wizard.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time, so not found by the dependency scan: libzip to unpack
# the carried project (every command needs it on the first run), libcurl for
# the runner's download, gpgv to check its signature.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libzip4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcurl4, gpgv")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

if(OTX_BUILD_TESTS)
  add_test(NAME completion
           COMMAND bash "${otx_packaging_dir}/completion_test.sh" "${otx_packaging_dir}/otx.bash-completion")
  # The manual page renders with no warning from groff, and holds every
  # command's help page.
  add_test(NAME man_page
           COMMAND sh -c [[
             err=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$1" 2>&1 >/dev/null) || exit 1
             [ -z "$err" ] || { echo "$err"; exit 1; }
             for c in backup convert install restore upgrade wizard; do
               grep -q "^\.SS \"otx $c\"" "$1" || { echo "no section for $c"; exit 1; }
             done
           ]] man_page "${otx_man_page}")
endif()
