#include <cstdio>

int main()
{
    std::puts("Glimmerdusk: a real-time demo player (start-up is not built yet).");
    return 0;
}
