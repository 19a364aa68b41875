#pragma once
// Small stories the navigation tests share.

#include <string>

// A version 4 story with CR LF line breaks: a comment line and an empty line
// before the choices, a marker name used twice, a missing page.
inline std::string NavStory(const std::string& br = "\r\n") {
    return "QKN V4,0" + br + "<FONT>" + br + "Arial/12//000080" + br + "Arial/18/B/000000" + br +
           "Arial/12/I/800000" + br + "Arial/12/B/000080" + br + "Arial/12/BU/000000" + br +
           "Arial/10/I/008000" + br + "<BODY>" + br + "$$Start" + br + "\xA7TITLE The Edge" + br +
           "You stand at the edge of a forest." + br + "// a note for the author" + br + br +
           "\xA7SELECT What do you do?" + br + "\xA7POS Enter ?= Forest #f" + br +
           "\xA7POS Wait ?= . #w" + br + "\xA7POS Fly ?= Sky #!" + br + "\xA7&" + br + "$$Forest" +
           br + "Trees everywhere." + br + "\xA7IMAGE <tree.bmp> [1/2] $0000FF" + br +
           "\xA7SELECT Back?" + br + "\xA7POS Back ?= Start #b" + br +
           "\xA7POS Again ?= Forest #a" + br + "\xA7&" + br + "$$Forest" + br +
           "A second forest no key reaches." + br + "<END>" + br;
}

// A version 3 story whose choice opens a linked story and goes on at a page.
inline std::string ScriptStory() {
    return "QKN V3,0\r\n<BODY>\r\n$$Start\r\nA door.\r\n\xA7SELECT Go?\r\n"
           "\xA7POS Through ?= %%OPEN <other.qkn> Hall #t\r\n"
           "\xA7POS Broken ?= %%OPEN other.qkn Hall #x\r\n\xA7&\r\n$$Hall\r\nThe "
           "hall.\r\n<END>\r\n";
}
