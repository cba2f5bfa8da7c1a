// What starting a process costs at the least: tool_bench's yardstick for `paletas teams`.
#include <cstdio>

int main() { return std::puts("hello") < 0; }
