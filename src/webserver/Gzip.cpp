/*
 * Compresses a whole text in memory and reads from an Accept-Encoding value whether the client
 * takes the result. The two functions share no state, so the caller combines them. Gzipped signals
 * failure by an empty string, which cannot be mistaken for a result, since even an empty text
 * gives a gzip header and trailer.
 */
#include "webserver/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>

std::string Gzipped(std::string_view text)
{
    z_stream stream{};
    // 15 window bits, +16 for the gzip wrapper browsers take.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the largest size the output can reach, so a single deflate call with
    // Z_FINISH is enough and no loop has to grow the buffer.
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : std::string();
}

bool AcceptsGzip(std::string_view acceptEncoding)
{
    const auto trimmed = [](std::string_view part) {
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front())))
            part.remove_prefix(1);
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back())))
            part.remove_suffix(1);
        return part;
    };
    while (!acceptEncoding.empty()) {
        const size_t comma = acceptEncoding.find(',');
        std::string_view item = acceptEncoding.substr(0, comma);
        acceptEncoding = comma == std::string_view::npos ? std::string_view() : acceptEncoding.substr(comma + 1);
        const size_t semicolon = item.find(';');
        const std::string_view name = trimmed(item.substr(0, semicolon));
        // The length is compared first because std::equal reads as many characters of "gzip" as
        // name has.
        if (name.size() != 4 || !std::equal(name.begin(), name.end(), "gzip", [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            }))
            continue;
        if (semicolon == std::string_view::npos)
            return true;
        // "q=0", "q=0.0", "q=0.000": refused; any other weight takes it.
        const std::string_view weight = trimmed(item.substr(semicolon + 1));
        if (!weight.starts_with("q=") && !weight.starts_with("Q="))
            return true;
        // The first gzip item decides, and later ones are not looked at. "q=0.5" passes because of
        // its 5.
        return weight.substr(2).find_first_not_of("0.") != std::string_view::npos;
    }
    return false;
}
