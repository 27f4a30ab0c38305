# Part of `make install`, run before anything is put in place: notes the folders the install is
# about to make below its prefix, so `make uninstall` takes away those and no others (a PREFIX's
# bin or share may have been there, empty, before: /usr/local/bin is on a fresh system). The
# list sits beside the install manifest and keeps what an earlier install to the prefix made.
#   HELM_FOLDERS_DIR: the build folder; HELM_FOLDERS_SUBDIRS: the folders files go to, relative
#   to the prefix.
# The install script that includes this one sets no policies: today's, for this file alone.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
cmake_path(NORMAL_PATH root)
string(REGEX REPLACE "(.)/$" "\\1" root "${root}")
string(LENGTH "${root}/" rootLength)
if(CMAKE_INSTALL_COMPONENT)
    set(list "${HELM_FOLDERS_DIR}/install_folders_${CMAKE_INSTALL_COMPONENT}.txt")
else()
    set(list "${HELM_FOLDERS_DIR}/install_folders.txt")
endif()
set(made "")
if(EXISTS "${list}")
    file(STRINGS "${list}" made)
endif()
foreach(sub IN LISTS HELM_FOLDERS_SUBDIRS)
    set(folder "${root}/${sub}")
    cmake_path(NORMAL_PATH folder)
    string(LENGTH "${folder}" length)
    while(length GREATER_EQUAL rootLength AND NOT IS_DIRECTORY "${folder}")
        list(APPEND made "${folder}")
        get_filename_component(folder "${folder}" DIRECTORY)
        string(LENGTH "${folder}" length)
    endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
list(JOIN made "\n" text)
file(WRITE "${list}" "${text}\n")
cmake_policy(POP)
