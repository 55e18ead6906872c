/*
 * Formats a package as readable text; an absent command leaves its place empty.
 */
#include "net/Package.h"

std::string Package::ToString() const {
    std::string text = "command = ";
    if (Command)
        text += *Command;
    text += ", id = ";
    text += std::to_string(Id);
    text += ", data = ";
    text += Data ? Data.ToString() : "data is null";
    return text;
}
