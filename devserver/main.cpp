// valdrenn-devserver: the local game server, run on its own.
#include <CLI/CLI.hpp>
#include <fmt/format.h>

int main(int argc, char** argv)
{
    CLI::App app{"Local game server for the Valdrenn client"};
    int port = 0;
    std::string dataDir;
    app.add_option("--port", port, "Loopback port (0 picks a free one)");
    app.add_option("--data-dir", dataDir, "Folder for the server's database");
    CLI11_PARSE(app, argc, argv);
    fmt::print("valdrenn-devserver: no paths served yet\n");
    return 0;
}
