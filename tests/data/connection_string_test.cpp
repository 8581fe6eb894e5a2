/*
 * Checks how connection-string text is parsed into ordered key/value pairs, how secrets are
 * masked, and how it is rewritten into an ODBC connection string for SQL Server or for ODBC
 * providers. The tests also check how `Connection::open` reports a missing, unsupported or
 * malformed string. `parse_connection_string` underlies the others, so a malformed text fails the
 * same way in each. Error messages are checked to name the problem but never echo a password.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "data/connection.h"
#include "platform/error.h"
#include "../support/expect_error.h"
#include "../support/scoped_env.h"

using namespace tarvex::data;

namespace {

using tarvex::test::MessageHas;
using tarvex::test::ScopedEnv;
using ::testing::AllOf;
using ::testing::Not;

// Keys keep their case and spaces, and appear in text order, so callers can index the result by
// position.
TEST(ConnectionString, ParsesTheFormsHostsSend) {
    auto keys = parse_connection_string(
        "Provider=SQLOLEDB.1;Password=pekun7;Persist Security Info=True;User ID=sa;Initial Catalog=kovex6;Data Source=.");
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(keys[0].key, "Provider");
    EXPECT_EQ(keys[0].value, "SQLOLEDB.1");
    EXPECT_EQ(keys[1].value, "pekun7");
    EXPECT_EQ(keys[3].key, "User ID");
    EXPECT_EQ(keys[5].value, ".");

    // Whitespace around keys and values is trimmed and the empty segment between ";;" is skipped,
    // which gives 3 pairs. Double quotes let a value hold ';', and inside single quotes a doubled
    // quote stands for one.
    keys = parse_connection_string(" Provider = SQLite ; Data Source=\"C:\\lis\\a;b.db\" ;; Password='it''s'");
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].key, "Provider");
    EXPECT_EQ(keys[0].value, "SQLite");
    EXPECT_EQ(keys[1].value, "C:\\lis\\a;b.db");
    EXPECT_EQ(keys[2].value, "it's");
}

TEST(ConnectionString, MalformedTextsFailWithoutShowingValues) {
    // These cover a key with no '=', an empty key, an unterminated quote, and text after a closing
    // quote. Each message must say "malformed" without repeating the value.
    for (const char* text : {"Provider", "=x", "Provider=SQLite;Password='secret", "Password=\"secret\"x;"}) {
        EXPECT_ERROR(parse_connection_string(text), AllOf(Not(MessageHas("secret")), MessageHas("malformed"))) << text;
    }
}

TEST(ConnectionString, MaskHidesSecrets) {
    EXPECT_EQ(mask_connection_string("Provider=SQLOLEDB.1;Password=pekun7;User ID=sa;Data Source=db1"),
              "Provider=SQLOLEDB.1;Password=***;User ID=sa;Data Source=db1");
    // Masking looks inside a quoted Extended Properties value too, so its nested PWD is hidden
    // while its DSN stays readable.
    EXPECT_EQ(mask_connection_string("Provider=MSDASQL;Extended Properties=\"DSN=lis;PWD=x1\""),
              "Provider=MSDASQL;Extended Properties=\"DSN=lis;PWD=***\"");
    // Text that cannot be parsed is replaced whole, so a half-quoted password never leaks through
    // the mask.
    EXPECT_EQ(mask_connection_string("Password='x"), "(malformed connection string)");
}

TEST(ConnectionString, SqlServerThroughFreeTds) {
    // With the driver variable cleared, SQL Server providers map to FreeTDS and get
    // ClientCharset=UTF-8.
    ScopedEnv env("TARVEX_ODBC_DRIVER", nullptr);
    // Worked cases: "." and "(local)" become localhost, and "lis-db,1433" splits into Server and
    // Port. The "tcp:" prefix and the space after the comma are dropped. Integrated security emits
    // no UID or PWD. A value holding ';' or braces is wrapped in braces with each '}' doubled, so
    // "p;w{x}" becomes "{p;w{x}}}".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Provider=SQLOLEDB.1;Password=pekun7;Persist Security Info=True;User ID=sa;Initial Catalog=kovex6;Data Source=.",
         "Driver={FreeTDS};Server=localhost;ClientCharset=UTF-8;Database=kovex6;UID=sa;PWD=pekun7;"},
        {"Provider=SQLNCLI11;Data Source=lis-db,1433;Initial Catalog=lis;User ID=u;Password=a",
         "Driver={FreeTDS};Server=lis-db;Port=1433;ClientCharset=UTF-8;Database=lis;UID=u;PWD=a;"},
        {"Provider=MSOLEDBSQL;Data Source=tcp:10.0.0.5, 1500;User ID=u;Password=p",
         "Driver={FreeTDS};Server=10.0.0.5;Port=1500;ClientCharset=UTF-8;UID=u;PWD=p;"},
        {"Provider=sqloledb;Data Source=(local);Integrated Security=SSPI;Initial Catalog=lis",
         "Driver={FreeTDS};Server=localhost;ClientCharset=UTF-8;Database=lis;"},
        {"Provider=SQLOLEDB;Data Source=srv;User ID=u;Password=\"p;w{x}\"",
         "Driver={FreeTDS};Server=srv;ClientCharset=UTF-8;UID=u;PWD={p;w{x}}};"},
    };
    for (const auto& c : cases) EXPECT_EQ(odbc_connection_string(c.in), c.out) << c.in;
}

TEST(ConnectionString, SqlServerThroughAnotherDriver) {
    // With another driver named, Server keeps "srv,1433" unsplit and no ClientCharset is added.
    ScopedEnv env("TARVEX_ODBC_DRIVER", "ODBC Driver 18 for SQL Server");
    EXPECT_EQ(odbc_connection_string("Provider=SQLOLEDB.1;Data Source=srv,1433;Initial Catalog=lis;User ID=u;Password=p"),
              "Driver={ODBC Driver 18 for SQL Server};Server=srv,1433;Database=lis;UID=u;PWD=p;");
}

TEST(ConnectionString, MsdasqlPassesKeysOn) {
    // ODBC provider keys pass through in order without Provider, and Data Source, User ID and
    // Password are renamed to DSN, UID and PWD.
    EXPECT_EQ(odbc_connection_string("Provider=MSDASQL.1;DSN=lis;UID=u;PWD=p;Trusted=no"), "DSN=lis;UID=u;PWD=p;Trusted=no;");
    EXPECT_EQ(odbc_connection_string("Provider=MSDASQL;Data Source=lis;User ID=u;Password=p"), "DSN=lis;UID=u;PWD=p;");
    // A quoted Extended Properties value is unwrapped into its own keys.
    EXPECT_EQ(odbc_connection_string("Provider=MSDASQL;Extended Properties=\"Driver=x;Database=/tmp/a.db\""),
              "Driver=x;Database=/tmp/a.db;");
    // Without a provider the ODBC one is taken when a DSN or driver is named.
    EXPECT_EQ(odbc_connection_string("Driver=/usr/lib/x.so;Database=/tmp/a.db"), "Driver=/usr/lib/x.so;Database=/tmp/a.db;");
}

TEST(ConnectionString, MissingOrUnknownProviderIsAClearError) {
    // One Connection is reused for every case, so each failed open must leave it disconnected.
    Connection c;
    const struct {
        const char* text;
        const char* expect;
    } cases[] = {
        {"", "no connection string"},
        {"   ", "no connection string"},
        {"Data Source=x;Password=secret", "names no Provider"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x;Password=secret", "not supported"},
        {"Provider=SQLite;Password=secret", "names no Data Source"},
        {"Provider=SQLite;Data Source=x;Password='secret", "malformed"},
    };
    for (const auto& k : cases) {
        c.set_connection_string(k.text);
        // Errors surface at open, not at set_connection_string, and none may echo the password.
        EXPECT_ERROR(c.open(), AllOf(MessageHas(k.expect), Not(MessageHas("secret")))) << k.text;
        EXPECT_FALSE(c.connected());
    }
}

}  // namespace
