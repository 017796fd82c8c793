#include "DatabaseFixture.h"

#include "platform/database/QueryProgress.h"

using db::ErrorKind;

namespace {

class QueryProgressTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        createDocuments();
        connection.beginTrans();
        for (int i = 1; i <= 300; ++i)
            connection.execute(QStringLiteral("INSERT INTO Doc (docNo) VALUES (%1)").arg(i));
        connection.commitTrans();
    }

    // 27 million combinations to count: seconds of work for the engine.
    static QString longQuery()
    {
        return QStringLiteral("SELECT Count(*) AS n FROM Doc AS a, Doc AS b, Doc AS c");
    }
};

TEST_F(QueryProgressTest, ALongQueryIsHeardAndStopsWhenToldAndTheConnectionGoesOn)
{
    int calls = 0;
    db::QueryProgress progress([&] { return ++calls < 3; }, 0);
    db::Recordset rs;
    EXPECT_DB_ERROR(rs.open(longQuery(), connection, db::CursorType::ForwardOnly), ErrorKind::Interrupted);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(progress.stopped());

    db::Recordset next;
    next.open(QStringLiteral("SELECT Count(*) AS n FROM Doc"), connection, db::CursorType::ForwardOnly);
    EXPECT_EQ(next.value(0).toLong(), 300);
}

TEST_F(QueryProgressTest, AQueryThatMayGoOnEndsWithItsRowsAndNoneIsHeardOutsideTheScope)
{
    int calls = 0;
    {
        db::QueryProgress progress([&] { return ++calls > 0; }, 0);
        db::Recordset rs;
        rs.open(QStringLiteral("SELECT Count(*) AS n FROM Doc AS a, Doc AS b"), connection, db::CursorType::ForwardOnly);
        EXPECT_EQ(rs.value(0).toLong(), 90000);
        EXPECT_FALSE(progress.stopped());
    }
    EXPECT_GT(calls, 0);
    const int heard = calls;
    db::Recordset rs;
    rs.open(QStringLiteral("SELECT Count(*) AS n FROM Doc AS a, Doc AS b"), connection, db::CursorType::ForwardOnly);
    EXPECT_EQ(calls, heard);
}

} // namespace
