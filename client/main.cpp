// valdrenn: the headless client.
#include <CLI/CLI.hpp>
#include <fmt/format.h>

int main(int argc, char** argv)
{
    CLI::App app{"Valdrenn headless client"};
    int frames = 0;
    app.add_option("--frames", frames, "Run this many fixed-step frames, then quit");
    CLI11_PARSE(app, argc, argv);
    fmt::print("valdrenn: 0 frames\n");
    return 0;
}
