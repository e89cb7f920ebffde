// Program entry: the game window, or the dedicated server with --server.
#include <cstdio>

int main(int, char**) {
    std::puts("Rackavale");
    return 0;
}
