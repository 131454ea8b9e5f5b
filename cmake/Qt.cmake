# Qt 6 builds the program everywhere but on 32-bit Windows, where Qt 5.15 does: Qt 6 does not
# run on Windows 7 and 8.1, nor on any 32-bit Windows. This file is the only one that knows
# which: the rest names Qt's targets without their version (Qt::Widgets) and uses Qt 6's
# commands, which Qt 5.15 gets below.
find_package(QT NAMES Qt6 Qt5 REQUIRED COMPONENTS Core)
if(QT_VERSION_MAJOR EQUAL 6)
    find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Test)
    qt_standard_project_setup()
    # The resource compiler is the host's: it must not compress with zstd for a Qt built without.
    if(NOT QT_FEATURE_zstd)
        set(CMAKE_AUTORCC_OPTIONS --no-zstd)
    endif()
    return()
endif()

find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Test)
set(CMAKE_AUTOMOC ON)
include(GNUInstallDirs)
function(qt_add_executable name)
    add_executable(${name} ${ARGN})
endfunction()
