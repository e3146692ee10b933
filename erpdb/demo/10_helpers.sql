-- Helpers of the demo generator, in a schema of their own that the generator
-- drops at the end. Every "random" choice is a hash of (seed, what, index), so
-- the data depend only on the seed, the scale and the day of loading, never on
-- the order in which rows are produced.
DROP SCHEMA IF EXISTS demo_gen CASCADE;
CREATE SCHEMA demo_gen;

SELECT format($f$
CREATE FUNCTION demo_gen.r(tag text, i numeric) RETURNS float8
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
'SELECT (hashint8extended(i::bigint, %s::bigint + hashtext(tag)) & 281474976710655)::float8 / 281474976710656.0'
$f$, :'seed') \gexec
SELECT format('CREATE FUNCTION demo_gen.today() RETURNS date LANGUAGE sql IMMUTABLE AS %L',
              format('SELECT date %L', :'today')) \gexec
SELECT format($f$CREATE FUNCTION demo_gen.scale() RETURNS int LANGUAGE sql IMMUTABLE AS 'SELECT %s'$f$, :'scale') \gexec

-- integer in [lo, hi]
CREATE FUNCTION demo_gen.ri(tag text, i numeric, lo bigint, hi bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
'SELECT lo + floor(demo_gen.r(tag, i) * (hi - lo + 1))::bigint';

-- one element of a list
CREATE FUNCTION demo_gen.pick(a text[], tag text, i numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
'SELECT a[1 + floor(demo_gen.r(tag, i) * array_length(a, 1))::int]';

-- the Sunday that starts the week of a day
CREATE FUNCTION demo_gen.week_start(d date) RETURNS date
LANGUAGE sql IMMUTABLE AS 'SELECT d - extract(dow FROM d)::int';

-- CNPJ: 8-digit root, 4-digit branch, two mod-11 check digits
CREATE FUNCTION demo_gen.cnpj(root bigint, branch int) RETURNS varchar
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    b  text := lpad((root % 100000000)::text, 8, '0') || lpad(branch::text, 4, '0');
    w  int[] := '{6,5,4,3,2,9,8,7,6,5,4,3,2}';
    s  int;
    d  int;
BEGIN
    FOR k IN 1..2 LOOP
        s := 0;
        FOR i IN 1..length(b) LOOP
            s := s + substr(b, i, 1)::int * w[i + 2 - k];
        END LOOP;
        d := CASE WHEN s % 11 < 2 THEN 0 ELSE 11 - s % 11 END;
        b := b || d;
    END LOOP;
    RETURN b;
END
$$;

-- CPF: 9 digits and two mod-11 check digits
CREATE FUNCTION demo_gen.cpf(base bigint) RETURNS varchar
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    b  text := lpad((base % 1000000000)::text, 9, '0');
    s  int;
    d  int;
BEGIN
    FOR k IN 1..2 LOOP
        s := 0;
        FOR i IN 1..length(b) LOOP
            s := s + substr(b, i, 1)::int * (length(b) + 2 - i);
        END LOOP;
        d := CASE WHEN s % 11 < 2 THEN 0 ELSE 11 - s % 11 END;
        b := b || d;
    END LOOP;
    RETURN b;
END
$$;

CREATE FUNCTION demo_gen.fone(ddd int, num bigint) RETURNS varchar
LANGUAGE sql IMMUTABLE AS
$$SELECT '(' || ddd || ') ' || CASE WHEN num >= 100000000 THEN substr(num::text, 1, 5) || '-' || substr(num::text, 6)
                                     ELSE substr(num::text, 1, 4) || '-' || substr(num::text, 5) END$$;

-- a plain lower-case slug for e-mail addresses
CREATE FUNCTION demo_gen.slug(t text) RETURNS text
LANGUAGE sql IMMUTABLE AS
$$SELECT left(regexp_replace(lower(translate(t, 'áàâãäéèêëíìîïóòôõöúùûüçÁÀÂÃÉÊÍÓÔÕÚÇ&''', 'aaaaaeeeeiiiiooooouuuucAAAAEEIOOOUC  ')), '[^a-z0-9]+', '', 'g'), 24)$$;
