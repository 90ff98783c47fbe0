-- Players, their games with the replay files, and the queue of games to verify.

-- A name belongs to the first key that used it; only the key's hash is kept.
CREATE TABLE players (
    id bigserial PRIMARY KEY,
    name text NOT NULL UNIQUE,
    key_hash bytea NOT NULL,
    created timestamptz NOT NULL DEFAULT now()
);

-- A game is its replay file; the same bytes submitted again are the same game.
-- The figures come from the verifier's run, never from the file's header.
CREATE TABLE games (
    id text PRIMARY KEY,
    player_id bigint NOT NULL REFERENCES players (id),
    replay bytea NOT NULL,
    submitted timestamptz NOT NULL DEFAULT now(),
    status text NOT NULL DEFAULT 'queued' CHECK (status IN ('queued', 'verified', 'refused')),
    reason text,
    score integer,
    ticks integer,
    seconds integer,
    victory_ticks integer,
    verified timestamptz,
    CHECK (status <> 'verified' OR (score IS NOT NULL AND ticks IS NOT NULL AND seconds IS NOT NULL)),
    CHECK (status <> 'refused' OR reason IS NOT NULL)
);

-- Games waiting for a verifier; a worker holds a row's lock while it verifies.
CREATE TABLE jobs (
    game_id text PRIMARY KEY REFERENCES games (id),
    queued timestamptz NOT NULL DEFAULT clock_timestamp()
);
CREATE INDEX jobs_in_order ON jobs (queued, game_id);

CREATE INDEX games_by_score ON games (player_id, score DESC) WHERE status = 'verified';
CREATE INDEX games_by_victory ON games (player_id, victory_ticks)
    WHERE status = 'verified' AND victory_ticks IS NOT NULL;
