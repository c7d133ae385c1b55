#include "diff/LineMatch.h"

#include <algorithm>
#include <cstddef>

namespace quillon {

namespace {

// The middle of two sequences after their common ends are set aside.
struct Span {
    const std::uint64_t* A;
    int N;
    const std::uint64_t* B;
    int M;
};

// Myers' greedy forward search; each round keeps the furthest reach on every diagonal it
// touched, so that the path can be walked back. False when more than maxEdits are needed.
bool Search(const Span& s, int maxEdits, std::vector<std::pair<int, int>>& kept, int offA,
            int offB) {
    const int limit = std::min(s.N + s.M, maxEdits);
    std::vector<int> v(static_cast<std::size_t>(2 * limit + 3), 0);
    const int zero = limit + 1;
    std::vector<std::vector<int>> rounds;
    int found = -1;
    for (int d = 0; d <= limit && found < 0; ++d) {
        rounds.emplace_back(v.begin() + (zero - d - 1), v.begin() + (zero + d + 2));
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[zero + k - 1] < v[zero + k + 1]))
                        ? v[zero + k + 1]
                        : v[zero + k - 1] + 1;
            int y = x - k;
            while (x < s.N && y < s.M && s.A[x] == s.B[y]) {
                ++x;
                ++y;
            }
            v[zero + k] = x;
            if (x >= s.N && y >= s.M) {
                found = d;
                break;
            }
        }
    }
    if (found < 0) return false;
    std::vector<std::pair<int, int>> reversed;
    int x = s.N, y = s.M;
    for (int d = found; d > 0; --d) {
        // Round d holds the reach after d - 1 edits, for diagonals -d - 1 .. d + 1.
        const std::vector<int>& before = rounds[static_cast<std::size_t>(d)];
        auto at = [&](int k) { return before[static_cast<std::size_t>(k + d + 1)]; };
        const int k = x - y;
        const int previous = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? k + 1 : k - 1;
        const int px = at(previous);
        const int py = px - previous;
        while (x > px && y > py) reversed.emplace_back(--x, --y);
        x = px;
        y = py;
    }
    while (x > 0 && y > 0) reversed.emplace_back(--x, --y);
    for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) {
        kept.emplace_back(it->first + offA, it->second + offB);
    }
    return true;
}

}  // namespace

std::vector<std::pair<int, int>> MatchLines(const std::vector<std::uint64_t>& a,
                                            const std::vector<std::uint64_t>& b, int maxEdits) {
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    std::vector<std::pair<int, int>> kept;
    int head = 0;
    while (head < n && head < m && a[head] == b[head]) {
        kept.emplace_back(head, head);
        ++head;
    }
    int tail = 0;
    while (tail < n - head && tail < m - head && a[n - 1 - tail] == b[m - 1 - tail]) ++tail;
    const Span middle{a.data() + head, n - head - tail, b.data() + head, m - head - tail};
    // Beyond the limit the middle stays unmatched: removed from a, added in b.
    Search(middle, maxEdits, kept, head, head);
    for (int i = tail; i > 0; --i) kept.emplace_back(n - i, m - i);
    return kept;
}

}  // namespace quillon
