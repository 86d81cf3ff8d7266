#include "qrmatrix.h"

#include <qrcodegen.hpp>

#include <array>
#include <climits>
#include <cstdlib>
#include <vector>

// qrcodegen chooses the mask by trying all eight on its own module grid, which costs milliseconds per code.
// The same choice is made here on a flat grid: encode once with a fixed mask, take the mask off the data
// modules, then score the eight candidates with qrcodegen's rules. Tests hold the result to qrcodegen's own.

namespace {
using Grid = std::vector<quint8>;

bool maskBit(int mask, int x, int y)
{
    switch (mask) {
    case 0: return (x + y) % 2 == 0;
    case 1: return y % 2 == 0;
    case 2: return x % 3 == 0;
    case 3: return (x + y) % 3 == 0;
    case 4: return (x / 3 + y / 2) % 2 == 0;
    case 5: return x * y % 2 + x * y % 3 == 0;
    case 6: return (x * y % 2 + x * y % 3) % 2 == 0;
    default: return ((x + y) % 2 + x * y % 3) % 2 == 0;
    }
}

std::vector<int> alignmentPositions(int version, int size)
{
    if (version == 1)
        return {};
    const int count = version / 7 + 2;
    const int step = version == 32 ? 26 : (version * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
    std::vector<int> positions(count);
    positions[0] = 6;
    for (int i = count - 1, at = size - 7; i >= 1; --i, at -= step)
        positions[i] = at;
    return positions;
}

// Finder patterns with their separators and the format areas, timing lines, alignment patterns, version blocks.
Grid functionModules(int version, int size)
{
    Grid function(size_t(size) * size, 0);
    const auto mark = [&](int x, int y) {
        if (x >= 0 && x < size && y >= 0 && y < size)
            function[size_t(y) * size + x] = 1;
    };
    for (int i = 0; i < size; ++i) {
        mark(6, i);
        mark(i, 6);
    }
    for (const auto &[cx, cy] : { std::pair { 3, 3 }, std::pair { size - 4, 3 }, std::pair { 3, size - 4 } }) {
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -4; dx <= 4; ++dx)
                mark(cx + dx, cy + dy);
        }
    }
    const std::vector<int> align = alignmentPositions(version, size);
    const int last = int(align.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        for (int j = 0; j <= last; ++j) {
            if ((i == 0 && j == 0) || (i == 0 && j == last) || (i == last && j == 0))
                continue;
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx)
                    mark(align[i] + dx, align[j] + dy);
            }
        }
    }
    for (int i = 0; i <= 8; ++i) {
        mark(8, i);
        mark(i, 8);
    }
    for (int i = 0; i < 8; ++i) {
        mark(size - 1 - i, 8);
        mark(8, size - 1 - i);
    }
    if (version >= 7) {
        for (int i = 0; i < 18; ++i) {
            mark(size - 11 + i % 3, i / 3);
            mark(i / 3, size - 11 + i % 3);
        }
    }
    return function;
}

// The 15 format bits for level Q and a mask, in both of their places.
void drawFormatBits(Grid &grid, int size, int mask)
{
    constexpr int quartile = 3;
    const int data = quartile << 3 | mask;
    int rem = data;
    for (int i = 0; i < 10; ++i)
        rem = (rem << 1) ^ ((rem >> 9) * 0x537);
    const int bits = (data << 10 | rem) ^ 0x5412;
    const auto set = [&](int x, int y, int bit) { grid[size_t(y) * size + x] = quint8((bits >> bit) & 1); };
    for (int i = 0; i <= 5; ++i)
        set(8, i, i);
    set(8, 7, 6);
    set(8, 8, 7);
    set(7, 8, 8);
    for (int i = 9; i < 15; ++i)
        set(14 - i, 8, i);
    for (int i = 0; i < 8; ++i)
        set(size - 1 - i, 8, i);
    for (int i = 8; i < 15; ++i)
        set(8, size - 15 + i, i);
    grid[size_t(size - 8) * size + 8] = 1;
}

class PenaltyScorer
{
public:
    PenaltyScorer(const Grid &grid, int size)
        : m_grid(grid)
        , m_size(size)
    {
    }

    long score() const
    {
        long result = 0;
        for (int line = 0; line < m_size; ++line) {
            result += lineScore(line, true);
            result += lineScore(line, false);
        }
        for (int y = 0; y + 1 < m_size; ++y) {
            const quint8 *top = &m_grid[size_t(y) * m_size];
            const quint8 *bottom = top + m_size;
            for (int x = 0; x + 1 < m_size; ++x) {
                const quint8 c = top[x];
                if (c == top[x + 1] && c == bottom[x] && c == bottom[x + 1])
                    result += 3;
            }
        }
        long dark = 0;
        for (const quint8 module : m_grid)
            dark += module;
        const long total = long(m_size) * m_size;
        const long k = (std::labs(dark * 20 - total * 10) + total - 1) / total - 1;
        return result + k * 10;
    }

private:
    using History = std::array<int, 7>;

    // Runs of five or more, and patterns like a finder (1:1:3:1:1 with light on a side), along one row or column.
    long lineScore(int line, bool row) const
    {
        long result = 0;
        quint8 runColour = 0;
        int run = 0;
        History history {};
        const quint8 *module = row ? &m_grid[size_t(line) * m_size] : &m_grid[size_t(line)];
        const size_t step = row ? 1 : size_t(m_size);
        for (int i = 0; i < m_size; ++i, module += step) {
            const quint8 c = *module;
            if (c == runColour) {
                ++run;
                if (run == 5)
                    result += 3;
                else if (run > 5)
                    ++result;
            } else {
                addHistory(run, history);
                if (!runColour)
                    result += countPatterns(history) * 40;
                runColour = c;
                run = 1;
            }
        }
        if (runColour) {
            addHistory(run, history);
            run = 0;
        }
        run += m_size; // light border after the last run
        addHistory(run, history);
        return result + countPatterns(history) * 40;
    }

    void addHistory(int run, History &history) const
    {
        if (history[0] == 0)
            run += m_size; // light border before the first run
        for (int i = 6; i > 0; --i)
            history[i] = history[i - 1];
        history[0] = run;
    }

    static int countPatterns(const History &h)
    {
        const int n = h[1];
        const bool core = n > 0 && h[2] == n && h[3] == n * 3 && h[4] == n && h[5] == n;
        return (core && h[0] >= n * 4 && h[6] >= n ? 1 : 0) + (core && h[6] >= n * 4 && h[0] >= n ? 1 : 0);
    }

    const Grid &m_grid;
    int m_size;
};
} // namespace

QrMatrix QrMatrix::encode(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::vector<std::uint8_t> bytes(utf8.begin(), utf8.end());
    // Level Q as asked, never raised even where a higher level would fit the same version.
    const qrcodegen::QrCode code = qrcodegen::QrCode::encodeSegments({ qrcodegen::QrSegment::makeBytes(bytes) },
        qrcodegen::QrCode::Ecc::QUARTILE, qrcodegen::QrCode::MIN_VERSION, qrcodegen::QrCode::MAX_VERSION, 0, false);
    const int size = code.getSize();
    const Grid function = functionModules(code.getVersion(), size);

    Grid unmasked(size_t(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const size_t i = size_t(y) * size + x;
            unmasked[i] = quint8(code.getModule(x, y) != (!function[i] && maskBit(0, x, y)));
        }
    }

    Grid best;
    long bestScore = LONG_MAX;
    Grid candidate(unmasked.size());
    for (int mask = 0; mask < 8; ++mask) {
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const size_t i = size_t(y) * size + x;
                candidate[i] = quint8(unmasked[i] != (!function[i] && maskBit(mask, x, y)));
            }
        }
        drawFormatBits(candidate, size, mask);
        // The first mask with the lowest score wins, as in qrcodegen.
        if (const long score = PenaltyScorer(candidate, size).score(); score < bestScore) {
            bestScore = score;
            best = candidate;
        }
    }

    QrMatrix matrix;
    matrix.m_size = size;
    matrix.m_modules = QByteArray(reinterpret_cast<const char *>(best.data()), qsizetype(best.size()));
    return matrix;
}
