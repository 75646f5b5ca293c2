#pragma once
// The venue page's files, built into the program from src/webserver/page.

#include <cstddef>
#include <span>
#include <string_view>

struct PageFile {
    std::string_view Name; // "index.html", "app.js" ...
    std::string_view Body;
};

std::span<const PageFile> PageFiles();
