#pragma once

namespace platform::data {

// Which SQL the server speaks. The module's statements are written in Oracle's
// dialect; against PostgreSQL every statement goes through OracleDialect.
enum class Dialect { Oracle, PostgreSQL };

} // namespace platform::data
