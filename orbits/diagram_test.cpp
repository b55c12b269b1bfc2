#include "orbits/diagram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

// Column k of n across A...B is c = A + (k + 0.5) (B - A) / n, which the page's strip
// uses too.
TEST(Diagram, ColumnCentres)
{
    EXPECT_DOUBLE_EQ(columnc(2, 20, 800, 0), 2.01125);
    EXPECT_DOUBLE_EQ(columnc(2, 20, 800, 799), 19.98875);
    EXPECT_DOUBLE_EQ(columnc(3, 4, 1, 0), 3.5);
}

// The chains split the columns into contiguous pieces, none empty, that cover them all.
TEST(Diagram, ChainsCoverTheColumns)
{
    for (int n : {1, 2, 3, 7, 800, 4096})
        for (int threads : {1, 2, 3, 8}) {
            SCOPED_TRACE(testing::Message() << n << " columns, " << threads << " threads");
            int chains = chainsof(n, threads);
            ASSERT_GE(chains, 1);
            ASSERT_LE(chains, n);
            EXPECT_EQ(chainstart(n, chains, 0), 0);
            EXPECT_EQ(chainstart(n, chains, chains), n);
            for (int j = 0; j < chains; j++)
                EXPECT_LT(chainstart(n, chains, j), chainstart(n, chains, j + 1));
        }
}

struct seen {
    std::mutex lock;
    int count[16];
    int last[256]; // the last column each chain delivered
    bool inorder;
    column cols[16];
};

static void record(const column *col, int chain, void *arg)
{
    seen *s = static_cast<seen *>(arg);
    std::lock_guard<std::mutex> g(s->lock);
    s->count[col->k]++;
    if (col->k <= s->last[chain])
        s->inorder = false;
    s->last[chain] = col->k;
    s->cols[col->k] = *col;
}

// Every column once, in order within its chain, whatever the threads; and the first
// column of every chain is settled as a single orbit of its c would be, so that a zoomed
// diagram has no smeared left edge.
TEST(Diagram, EveryColumnOnceAndChainsStartSettled)
{
    for (int threads : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        static seen s;
        s.inorder = true;
        for (int &c : s.count)
            c = 0;
        for (int &l : s.last)
            l = -1;
        const int n = 6;
        diagram(3.4, 3.6, n, threads, nullptr, record, &s);
        EXPECT_TRUE(s.inorder);
        for (int k = 0; k < n; k++) {
            EXPECT_EQ(s.count[k], 1) << "column " << k;
            EXPECT_EQ(s.cols[k].c, columnc(3.4, 3.6, n, k));
            EXPECT_EQ(s.cols[k].n, percolumn);
            EXPECT_EQ(s.cols[k].period, 2) << "column " << k; // 3.4...3.6 is period 2
        }
        int chains = chainsof(n, threads);
        for (int j = 0; j < chains; j++) {
            const column &first = s.cols[chainstart(n, chains, j)];
            double xm[percolumn];
            orbit o = startat(first.c, startx, 0, 0);
            settle(&o, firstsettle);
            ASSERT_EQ(maxima(&o, xm, percolumn), percolumn);
            for (int i = 0; i < percolumn; i++)
                ASSERT_EQ(first.xm[i], xm[i]) << "chain " << j << ", maximum " << i;
        }
    }
}

// The page's workers compute the chains in pieces, in whatever order they come free: the
// columns are those of diagram on as many threads, bit for bit.
TEST(Diagram, PiecesInAnyOrderAreTheDiagram)
{
    const int n = 12, threads = 2, chains = chainsof(n, threads);
    static seen whole, pieces;
    for (seen *s : {&whole, &pieces})
        for (int &l : s->last)
            l = -1;
    diagram(5.2, 5.8, n, threads, nullptr, record, &whole);
    for (int j = (chains - 1) / lanes * lanes; j >= 0; j -= lanes) // the last piece first
        diagramchains(5.2, 5.8, n, chains, j, percolumn, nullptr, record, &pieces);
    for (int k = 0; k < n; k++) {
        SCOPED_TRACE(testing::Message() << "column " << k);
        ASSERT_EQ(pieces.count[k], 1);
        EXPECT_EQ(pieces.cols[k].c, whole.cols[k].c);
        EXPECT_EQ(pieces.cols[k].period, whole.cols[k].period);
        ASSERT_EQ(pieces.cols[k].n, whole.cols[k].n);
        for (int i = 0; i < whole.cols[k].n; i++)
            ASSERT_EQ(pieces.cols[k].xm[i], whole.cols[k].xm[i]) << "maximum " << i;
    }
}
