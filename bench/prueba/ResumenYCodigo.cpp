// A stand-in benchmark for the check of the benchmarks' runs: prints its first argument as its
// summary line and ends with its second as its exit code.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc > 1) std::puts(argv[1]);
    return argc > 2 ? std::atoi(argv[2]) : 0;
}
