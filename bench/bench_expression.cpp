// Evaluating a window line's expression: the cost must grow with the line's length and
// no faster, beside the floor of reading every operand once.
#include <benchmark/benchmark.h>

#include <string>

#include "definition/LineHelpers.h"
#include "platform/StrToInt.h"

namespace {

// Terms "8/4*3-5+" over and over, then "0": both levels of precedence, every operator.
std::string LongLine(int terms) {
    std::string line;
    for (int i = 0; i + 4 <= terms; i += 4) line += "8/4*3-5+";
    return line + "0";
}

void EvalLongLine(benchmark::State& state) {
    const std::string line = LongLine(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(quillon::EvalExpression(line));
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}

// The floor: each operand parsed once, without operators or precedence.
void ParseOperandsOnly(benchmark::State& state) {
    const std::string line = LongLine(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int sum = 0;
        std::size_t start = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] != '+' && line[i] != '-' && line[i] != '*' && line[i] != '/') continue;
            sum += quillon::StrToInt(std::string_view(line).substr(start, i - start));
            start = i + 1;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}

}  // namespace

BENCHMARK(EvalLongLine)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
BENCHMARK(ParseOperandsOnly)->Arg(100000);
BENCHMARK_MAIN();
