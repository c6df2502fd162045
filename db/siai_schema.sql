-- Stand-in for the audit court's SIAI desktop database (an Access file on
-- the municipality's machine), as an SQLite database with the same table
-- and column names. Table and column names are case-insensitive in both.
--
-- Each annex has a field list (tabanexoNNcampos: the court's lines of the
-- annex) and a movement table keyed by the period (BimReferencia = year +
-- bimester, "201201") and the line (Campo). Anexo 03 is keyed by month
-- instead (anomes = "012012", or "PA0" + bimester for the updated
-- forecast), Anexo 07 by a sequence number, Anexo 26 by the account number
-- within the period.
--
-- Amounts are Access "Double" columns (REAL), except Anexo 11's, which are
-- fixed-point with four decimals. Columns an import does not set stay NULL.
--
-- The field lists' rows are in siai_fieldlists.sql.

-- ------------------------------------------------------------ Anexo 03
-- Monthly base of the net current revenue.
CREATE TABLE tabanexo03campos (
    CAMPO     TEXT NOT NULL PRIMARY KEY,  -- line code, compared as text
    DESCRICAO TEXT,
    ESFERA    TEXT NOT NULL DEFAULT 'A'   -- 'E' lines belong to the states only
);

CREATE TABLE tabanexo03movimento (
    campo  TEXT NOT NULL,
    anomes TEXT NOT NULL,                 -- MMYYYY, or PA0 + bimester digit
    valor  REAL,
    UNIQUE (campo, anomes)
);

-- ------------------------------------------------------------ Anexo 05
-- Nominal result (RREO Anexo VI).
CREATE TABLE tabanexo05campos (
    CAMPO     INTEGER NOT NULL PRIMARY KEY,
    DESCRICAO TEXT
);

CREATE TABLE TABANEXO05MOVIMENTO (
    BimReferencia      TEXT NOT NULL,
    Campo              INTEGER,
    em31dezanoanterior REAL,
    bimanterior        REAL,
    bimatual           REAL,
    UNIQUE (BimReferencia, Campo)
);

-- ------------------------------------------------------------ Anexo 06
-- Primary result (RREO Anexo VII).
CREATE TABLE tabanexo06campos (
    CAMPO     INTEGER NOT NULL PRIMARY KEY,
    DESCRICAO TEXT
);

CREATE TABLE TABANEXO06MOVIMENTO (
    BimReferencia         TEXT NOT NULL,
    Campo                 INTEGER,
    atualizada            REAL,
    nobimestre            REAL,
    atebimanoatual        REAL,
    atebimanoatualrpnp    REAL,
    atebimanoanterior     REAL,
    atebimanoanteriorrpnp REAL,
    UNIQUE (BimReferencia, Campo)
);

-- ------------------------------------------------------------ Anexo 07
-- Payables carried over, by branch and body (RREO Anexo IX). No field
-- list: one row per row of the statement.
CREATE TABLE TABANEXO07MOVIMENTO (
    BimReferencia         TEXT NOT NULL,
    SEQ                   INTEGER NOT NULL,
    codigo_poder          TEXT,           -- 1 executivo, 2 legislativo, 5 indireta
    orgao                 TEXT,
    RPPInscritosExercAnt  REAL,
    RPPInscritosExercRef  REAL,
    RPPCancelados         REAL,
    RPPPagos              REAL,
    RPPAPagar             REAL,
    RPNPInscritosExercAnt REAL,
    RPNPInscritos         REAL,
    RPNPCancelados        REAL,
    RPNPPagos             REAL,
    RPNPAPagar            REAL,
    UNIQUE (BimReferencia, SEQ)
);

-- ------------------------------------------------------------ Anexo 11
-- Education spending (RREO Anexo X).
CREATE TABLE TABANEXO11MUNCAMPOS (
    Campo         INTEGER NOT NULL PRIMARY KEY,
    TipoMovimento INTEGER,                -- 1 receita, 2 despesa, 3 indicador
    Descricao     VARCHAR(255),
    Grupo         BOOLEAN NOT NULL DEFAULT 0,
    Ordem         INTEGER
);

CREATE TABLE TABANEXO11MOVIMENTO (
    BimReferencia VARCHAR(6) NOT NULL,
    Campo         INTEGER,
    Inicial       DECIMAL(19,4),
    Atualizada    DECIMAL(19,4),
    NoBimestre    DECIMAL(19,4),
    ateoBimestre  DECIMAL(19,4),
    RPNP          DECIMAL(19,4),
    Percentual    DECIMAL(19,4),
    UNIQUE (BimReferencia, Campo)
);

-- ------------------------------------------------------------ Anexo 12
-- Health spending (RREO Anexo XVI).
CREATE TABLE tabanexo12campos (
    CAMPO     INTEGER NOT NULL PRIMARY KEY,
    DESCRICAO TEXT
);

CREATE TABLE TABANEXO12MOVIMENTO (
    BimReferencia TEXT NOT NULL,
    Campo         INTEGER,
    inicial       REAL,
    previsao      REAL,
    ateobimestre  REAL,
    rpnp          REAL,
    porcentagem   REAL,
    UNIQUE (BimReferencia, Campo)
);

-- ------------------------------------------------------------ Anexo 15
-- Personnel expense against net current revenue (RGF Anexo I).
CREATE TABLE TABANEXO15CAMPOS (
    CAMPO     TEXT NOT NULL PRIMARY KEY,
    DESCRICAO TEXT
);

CREATE TABLE TABANEXO15MOVIMENTO (
    BimReferencia TEXT NOT NULL,
    Campo         TEXT,
    ult12mes      REAL,
    restosaPagar  REAL,
    UNIQUE (BimReferencia, Campo)
);

-- ------------------------------------------------------------ Anexo 16
-- Consolidated net debt (RGF Anexo II), third and sixth bimesters only.
CREATE TABLE tabanexo16campos (
    CAMPO     INTEGER NOT NULL PRIMARY KEY,
    DESCRICAO TEXT
);

CREATE TABLE TABANEXO16MOVIMENTO (
    BimReferencia TEXT NOT NULL,
    Campo         INTEGER,                -- NULL for a code the import does not know
    SaldoExercAnt REAL,
    SaldoAte1Quad REAL,
    SaldoAte2Quad REAL,
    UNIQUE (BimReferencia, Campo)
);

-- ------------------------------------------------------------ Anexo 26
-- Bank accounts with cash movements in the bimester.
CREATE TABLE TABANEXO26EXTRATOS (
    idConta         INTEGER NOT NULL,
    BimReferencia   VARCHAR(6) NOT NULL,
    Banco           VARCHAR(3),
    Agencia         VARCHAR(50),
    Conta_Corrente  VARCHAR(50),
    Descricao_Conta VARCHAR(50),
    Titular_Conta   VARCHAR(255),
    UNIQUE (BimReferencia, idConta)
);
