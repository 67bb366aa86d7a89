// The tables of the stand-in and how a database made by an older stand-in is
// brought up to date at start (the schema_version table).

#include <iterator>

#include "Service.h"

namespace standin {

namespace {

// Each entry moves the schema one version on.
const char* const kMigrations[] = {
    R"SQL(
CREATE TABLE users(
  id INTEGER PRIMARY KEY,
  phone TEXT UNIQUE NOT NULL,
  pwd_hash TEXT NOT NULL,
  nickname TEXT NOT NULL DEFAULT '',
  head_url TEXT NOT NULL DEFAULT '',
  balance INTEGER NOT NULL DEFAULT 0,
  trial_fen INTEGER NOT NULL DEFAULT 0,
  trial_until_day INTEGER NOT NULL DEFAULT 0,
  trial_notice INTEGER NOT NULL DEFAULT 0,
  reg_day INTEGER NOT NULL,
  settled_day INTEGER NOT NULL,
  created INTEGER NOT NULL,
  last_login INTEGER,
  real_name TEXT,
  id_no TEXT,
  card_no TEXT,
  bank_name TEXT,
  issue_bank INTEGER NOT NULL DEFAULT -1,
  bank_verify INTEGER NOT NULL DEFAULT -1,
  bank_phone TEXT,
  pay_hash TEXT,
  pay_digits INTEGER NOT NULL DEFAULT 1,
  pay_set_at INTEGER,
  q1 TEXT, q2 TEXT, q3 TEXT, a1 TEXT, a2 TEXT, a3 TEXT,
  reset_until INTEGER NOT NULL DEFAULT 0,
  unbind_until INTEGER NOT NULL DEFAULT 0,
  first_recharge_done INTEGER NOT NULL DEFAULT 0,
  push_id TEXT,
  share_id TEXT UNIQUE NOT NULL);
CREATE TABLE sessions(
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  token_hash TEXT UNIQUE NOT NULL,
  token_expires INTEGER NOT NULL,
  client_id TEXT,
  created INTEGER NOT NULL);
CREATE TABLE sms(
  id INTEGER PRIMARY KEY,
  phone TEXT NOT NULL,
  code TEXT NOT NULL,
  sent INTEGER NOT NULL,
  expires INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  used INTEGER NOT NULL DEFAULT 0);
CREATE INDEX sms_phone ON sms(phone, sent);
CREATE TABLE pay_keys(
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  key_text TEXT NOT NULL,
  expires INTEGER NOT NULL,
  used INTEGER NOT NULL DEFAULT 0);
CREATE TABLE days(
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  day INTEGER NOT NULL,
  steps INTEGER NOT NULL DEFAULT 0,
  reports INTEGER NOT NULL DEFAULT 0,
  principal INTEGER,
  rate INTEGER,
  income INTEGER,
  PRIMARY KEY(user_id, day)) WITHOUT ROWID;
CREATE TABLE bills(
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  action INTEGER NOT NULL,
  amt INTEGER NOT NULL,
  balance INTEGER NOT NULL,
  created INTEGER NOT NULL,
  day INTEGER NOT NULL);
CREATE INDEX bills_user ON bills(user_id, id);
CREATE TABLE recharge_tokens(
  hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires INTEGER NOT NULL);
CREATE TABLE messages(
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  contents TEXT NOT NULL,
  msg_type TEXT NOT NULL DEFAULT '1',
  action TEXT NOT NULL,
  action_uri TEXT NOT NULL DEFAULT '',
  created INTEGER NOT NULL,
  readed INTEGER NOT NULL DEFAULT 0);
CREATE TABLE invitations(
  id INTEGER PRIMARY KEY,
  inviter_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  mobile TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  created INTEGER NOT NULL,
  invitee_id INTEGER,
  bind_reward INTEGER NOT NULL DEFAULT 0,
  run_award INTEGER NOT NULL DEFAULT 0);
CREATE TABLE advice(
  id INTEGER PRIMARY KEY,
  user_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
  content TEXT NOT NULL,
  contact TEXT NOT NULL,
  created INTEGER NOT NULL);
CREATE TABLE images(
  id TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  bytes BLOB NOT NULL,
  created INTEGER NOT NULL);
)SQL",
    // SMS codes per purpose: an account code and a card code for the same
    // number live side by side.
    R"SQL(
ALTER TABLE sms ADD COLUMN purpose TEXT NOT NULL DEFAULT 'account';
DROP INDEX sms_phone;
CREATE INDEX sms_phone ON sms(phone, purpose, sent);
)SQL",
    // A card once released is never bound again, by anyone.
    R"SQL(
CREATE TABLE released_cards(card_no TEXT PRIMARY KEY, released INTEGER NOT NULL);
)SQL",
    // Pay-password keys belong to a session; keys of the earlier form (a
    // couple of minutes' life) are dropped. Locks of the pay password and of
    // the security answers; the login guard's counts and the devices each
    // user logged in on.
    R"SQL(
DELETE FROM pay_keys;
ALTER TABLE pay_keys ADD COLUMN session_id INTEGER;
CREATE INDEX pay_keys_session ON pay_keys(session_id, id);
ALTER TABLE users ADD COLUMN pay_fails INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN pay_locked_until INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN answer_fails INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN answer_locked_until INTEGER NOT NULL DEFAULT 0;
CREATE TABLE login_failures(
  phone TEXT NOT NULL,
  bucket TEXT NOT NULL,
  fails INTEGER NOT NULL,
  last INTEGER NOT NULL,
  PRIMARY KEY(phone, bucket)) WITHOUT ROWID;
CREATE TABLE devices(
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  device_hash TEXT NOT NULL,
  last_seen INTEGER NOT NULL,
  PRIMARY KEY(user_id, device_hash)) WITHOUT ROWID;
)SQL",
    // Each bill's balance is the running sum of the user's rows in time
    // order; earlier demo data booked its rows out of order.
    R"SQL(
WITH run AS (
  SELECT id, SUM(CASE WHEN action = 2 THEN -amt ELSE amt END)
             OVER (PARTITION BY user_id ORDER BY created, id) AS total
  FROM bills)
UPDATE bills SET balance = run.total FROM run WHERE run.id = bills.id;
CREATE INDEX bills_user_time ON bills(user_id, created, id);
)SQL",
};

}  // namespace

void migrate(Db& db) {
    db.exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
    int64_t version = db.scalar("SELECT MAX(version) FROM schema_version").value_or(0);
    const int64_t latest = static_cast<int64_t>(std::size(kMigrations));
    if (version > latest) throw DbError("database made by a newer stand-in (schema " + std::to_string(version) + ")");
    for (int64_t v = version; v < latest; ++v) {
        Transaction tx(db);
        db.exec(kMigrations[v]);
        db.run("INSERT INTO schema_version(version) VALUES(?)", v + 1);
        tx.commit();
    }
}

}  // namespace standin
