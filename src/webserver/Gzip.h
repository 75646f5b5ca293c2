#pragma once
// gzip for the answers a browser may take compressed: the page files once
// at start, each snapshot once when first asked for.

#include <string>
#include <string_view>

std::string Gzipped(std::string_view text);

// Whether an Accept-Encoding value takes gzip (a "gzip;q=0" refuses it).
bool AcceptsGzip(std::string_view acceptEncoding);
