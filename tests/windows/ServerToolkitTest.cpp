// The library an event-driven venue server for Windows stands on, Boost.Asio
// with Boost.Beast, built by the cross compiler and answering one request on
// loopback: a failure here points at the toolkit, not at our server.

#include <gtest/gtest.h>

#include <utility> // Boost 1.74's awaitable.hpp uses std::exchange without it

#include <boost/asio.hpp>
#include <boost/beast.hpp>

namespace {

TEST(ServerToolkit, BeastServesLoopbackOnAsio)
{
    namespace asio = boost::asio;
    namespace http = boost::beast::http;
    using asio::ip::tcp;

    asio::io_context io;
    tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    tcp::socket served(io);
    boost::beast::flat_buffer serverBuffer;
    http::request<http::string_body> request;
    http::response<http::string_body> answer{http::status::ok, 11, "venue"};
    answer.prepare_payload();
    acceptor.async_accept(served, [&](boost::system::error_code accepted) {
        ASSERT_FALSE(accepted) << accepted.message();
        http::async_read(served, serverBuffer, request, [&](boost::system::error_code read, size_t) {
            ASSERT_FALSE(read) << read.message();
            http::async_write(served, answer, [](boost::system::error_code, size_t) {});
        });
    });

    tcp::socket client(io);
    boost::beast::flat_buffer clientBuffer;
    http::request<http::empty_body> get{http::verb::get, "/men", 11};
    get.set(http::field::host, "127.0.0.1");
    http::response<http::string_body> response;
    client.async_connect(acceptor.local_endpoint(), [&](boost::system::error_code connected) {
        ASSERT_FALSE(connected) << connected.message();
        http::async_write(client, get, [&](boost::system::error_code written, size_t) {
            ASSERT_FALSE(written) << written.message();
            http::async_read(client, clientBuffer, response, [](boost::system::error_code, size_t) {});
        });
    });
    io.run_for(std::chrono::seconds(10));

    EXPECT_EQ(request.target(), "/men");
    EXPECT_EQ(response.result(), http::status::ok);
    EXPECT_EQ(response.body(), "venue");
}

} // namespace
