-- One play, one owner; a refused submission leaves only its verdict; each
-- player's best per board in a table of its own, in the boards' order; the
-- operator's removals.

-- A name is claimed by its first verified game, no longer by a submission.
-- A removed player's name stays taken, so that nobody else wears it.
ALTER TABLE players ADD COLUMN removed timestamptz;

-- What a refused submission leaves: its hash (the id its game had or would
-- have had), its size, the reason and the times; never its bytes or its name.
CREATE TABLE refusals (
    id bigserial PRIMARY KEY,
    hash text NOT NULL,
    size integer NOT NULL,
    reason text NOT NULL,
    submitted timestamptz NOT NULL,
    refused timestamptz NOT NULL DEFAULT clock_timestamp()
);
CREATE INDEX refusals_by_hash ON refusals (hash, refused DESC);

-- Who removed what and when; a removed game stays, marked, off every board.
CREATE TABLE removals (
    id bigserial PRIMARY KEY,
    removed timestamptz NOT NULL DEFAULT now(),
    removed_by text NOT NULL,
    what text NOT NULL CHECK (what IN ('game', 'player')),
    target text NOT NULL,
    reason text
);

-- A game holds the name and the key's hash it was submitted under until a
-- verdict: the player (and the name's claim) comes with verification. `play`
-- is the SHA-256 of what the rules replay (inputs, box answers, clock
-- readings), which makes it this game whatever its header says.
ALTER TABLE games
    ADD COLUMN name text,
    ADD COLUMN key_hash bytea,
    ADD COLUMN play bytea,
    ADD COLUMN size integer,
    ADD COLUMN version text,
    ADD COLUMN removal bigint REFERENCES removals (id);
ALTER TABLE games ALTER COLUMN player_id DROP NOT NULL, ALTER COLUMN replay DROP NOT NULL;
UPDATE games g SET name = p.name, key_hash = p.key_hash, size = octet_length(g.replay)
    FROM players p WHERE p.id = g.player_id;

-- Refused games become their verdicts.
INSERT INTO refusals (hash, size, reason, submitted, refused)
    SELECT id, size, reason, submitted, coalesce(verified, now()) FROM games
    WHERE status = 'refused';
DELETE FROM games WHERE status = 'refused';

-- Verified games are verified again, in the order they came, so that each
-- gets its play, its minutes and its place in the tables below, and each
-- name goes to the key of its first verified game.
INSERT INTO jobs (game_id, queued)
    SELECT id, submitted FROM games WHERE status = 'verified' ON CONFLICT DO NOTHING;
UPDATE games SET status = 'queued', player_id = NULL, score = NULL, ticks = NULL,
    seconds = NULL, victory_ticks = NULL, verified = NULL, reason = NULL
    WHERE status = 'verified';
UPDATE games SET player_id = NULL;
DELETE FROM players;

ALTER TABLE games ALTER COLUMN name SET NOT NULL, ALTER COLUMN key_hash SET NOT NULL,
    ALTER COLUMN size SET NOT NULL;
ALTER TABLE games DROP CONSTRAINT games_status_check;
ALTER TABLE games ADD CONSTRAINT games_status_check
    CHECK (status IN ('queued', 'verified', 'removed'));
ALTER TABLE games ADD CONSTRAINT games_player_check
    CHECK (status = 'queued' OR player_id IS NOT NULL);
ALTER TABLE games ADD CONSTRAINT games_removal_check
    CHECK ((status = 'removed') = (removal IS NOT NULL));
DROP INDEX games_by_score;
DROP INDEX games_by_victory;
-- One verified game per play; a play waiting for its verdict is found too.
CREATE UNIQUE INDEX games_one_verified_play ON games (play) WHERE status = 'verified';
CREATE INDEX games_queued_play ON games (play) WHERE status = 'queued';
CREATE INDEX games_of_player ON games (player_id, submitted DESC) WHERE player_id IS NOT NULL;

-- Each player's best verified game on each board, written in the verdict's
-- transaction. A board reads in the index's order (a page one index-only
-- scan): `rank_key` is minus the score on the score board, the ticks to the
-- victory box on the victory board; ties go to the game submitted first.
CREATE TABLE bests (
    board text NOT NULL CHECK (board IN ('score', 'victory')),
    player_id bigint NOT NULL REFERENCES players (id),
    game_id text NOT NULL REFERENCES games (id),
    rank_key bigint NOT NULL,
    submitted timestamptz NOT NULL,
    PRIMARY KEY (board, player_id)
);
CREATE UNIQUE INDEX bests_in_order ON bests (board, rank_key, submitted, game_id)
    INCLUDE (player_id);
CREATE INDEX bests_by_game ON bests (game_id);

-- How many bests hold each rank_key, and each block of 1024 rank_keys
-- (rank_key >> 10), kept with `bests` in the same transactions: a place is
-- the blocks before the entry's, the rank_keys before it within its block,
-- and the ties before it, a few hundred rows at most however long the
-- board.
CREATE TABLE board_counts (
    board text NOT NULL,
    rank_key bigint NOT NULL,
    players bigint NOT NULL,
    PRIMARY KEY (board, rank_key)
);
CREATE TABLE board_blocks (
    board text NOT NULL,
    block bigint NOT NULL,
    players bigint NOT NULL,
    PRIMARY KEY (board, block)
);

-- The minutes of a verified game from the cannon's unlock on (when the clock
-- readings begin to steer it): each mark hashes the world at the end of
-- every whole minute so far. Two games sharing a mark are the same game up
-- to that minute. `last` marks the minute before a game's last minute or two.
CREATE TABLE play_marks (
    mark bytea NOT NULL,
    game_id text NOT NULL REFERENCES games (id) ON DELETE CASCADE,
    last boolean NOT NULL,
    PRIMARY KEY (mark, game_id)
);
CREATE INDEX play_marks_by_game ON play_marks (game_id);
