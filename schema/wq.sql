-- The competition database: every table the program reads and writes.
--
-- Load it into an existing, selected database (the program's is named wq):
--   mariadb wq < schema/wq.sql
-- It runs under MySQL 8's default sql_mode (strict, ONLY_FULL_GROUP_BY,
-- NO_ZERO_DATE) on MariaDB 10.11 and MySQL 8. The program itself never
-- creates or alters a table.
--
-- Conventions:
--   * keys are the natural texts (account names, codes, participant numbers);
--     several features rely on the key refusing a second row;
--   * every column an insert may leave out has a default, so that an insert
--     that names only some columns passes under the strict mode;
--   * "not set" dates are NULL (read back as the null date 0100-01-01),
--     never a zero date;
--   * free multi-line texts are TEXT and default to NULL (read back as empty);
--   * scores are DOUBLE, award percentages FLOAT (single precision).

-- Login accounts. mm holds an Argon2id hash (older rows may still hold a
-- plain password until their next login). The column order is the order in
-- which the local Access export copies the columns.
CREATE TABLE wq_yhb (
  yhm    varchar(50)  NOT NULL,
  mm     varchar(255) NOT NULL DEFAULT '',
  yhlx   varchar(10)  NOT NULL DEFAULT '1',
  xm     varchar(50)  NOT NULL DEFAULT '',
  xb     varchar(10)  NOT NULL DEFAULT '',
  lxdh   varchar(50)  NOT NULL DEFAULT '',
  gzdw   varchar(100) NOT NULL DEFAULT '',
  dwdz   varchar(255) NOT NULL DEFAULT '',
  dwdh   varchar(50)  NOT NULL DEFAULT '',
  dzyj   varchar(100) NOT NULL DEFAULT '',
  qq     varchar(50)  NOT NULL DEFAULT '',
  sfsh   varchar(10)  NOT NULL DEFAULT 'N',
  sqrq   datetime     NULL DEFAULT NULL,
  dlrq   datetime     NULL DEFAULT NULL,
  bz     text         NULL,
  PRIMARY KEY (yhm),
  KEY wq_yhb_yhlx (yhlx, sfsh)
) ENGINE=InnoDB DEFAULT CHARSET gbk;

-- Notices. The fifth column is filled by position ("Y") and never read.
CREATE TABLE wq_xxb (
  xh     int          NOT NULL,
  bt     varchar(255) NOT NULL DEFAULT '',
  nr     text         NULL,
  sq     varchar(255) NOT NULL DEFAULT '',
  sfxs   varchar(10)  NOT NULL DEFAULT 'Y',
  PRIMARY KEY (xh)
) ENGINE=InnoDB DEFAULT CHARSET gbk;

-- The settings row (ID '123456'); it must exist, the program never inserts it.
CREATE TABLE wq_qxsz (
  ID     varchar(20)  NOT NULL,
  ckbt   varchar(255) NOT NULL DEFAULT '',
  bmkqsj datetime     NULL DEFAULT NULL,
  bmgbsj datetime     NULL DEFAULT NULL,
  yhsq   varchar(10)  NOT NULL DEFAULT 'Y',
  yhdl   varchar(10)  NOT NULL DEFAULT 'Y',
  mxbmrs int          NOT NULL DEFAULT 0,
  bmrcx  int          NOT NULL DEFAULT 0,
  bz     varchar(255) NOT NULL DEFAULT '',
  PRIMARY KEY (ID)
) ENGINE=InnoDB DEFAULT CHARSET gbk;

-- The version clients must have and where to get it; one row, maintained by hand.
CREATE TABLE wq_bbb (
  bbh    varchar(50)  NOT NULL DEFAULT '',
  xzdz   varchar(255) NOT NULL DEFAULT '',
  sfqz   varchar(10)  NOT NULL DEFAULT '',
  bz     varchar(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET gbk;

-- Competition categories.
CREATE TABLE wq_mxlb (
  lbdm   varchar(20)  NOT NULL,
  lbmc   varchar(100) NOT NULL DEFAULT '',
  sfqy   varchar(10)  NOT NULL DEFAULT 'N',
  qsrq   datetime     NULL DEFAULT NULL,
  jsrq   datetime     NULL DEFAULT NULL,
  zdxzxm int          NOT NULL DEFAULT 0,
  nlqz   datetime     NULL DEFAULT NULL,
  scrq   datetime     NULL DEFAULT NULL,
  PRIMARY KEY (lbdm)
) ENGINE=InnoDB DEFAULT CHARSET gbk;

-- The designated units that host a category. A new venue row names only
-- mxlb, dddw and qzcs; the unit's own settings start from these defaults.
CREATE TABLE wq_mxjsdw (
  mxlb   varchar(20)  NOT NULL,
  dddw   varchar(100) NOT NULL,
  qzcs   varchar(10)  NOT NULL DEFAULT 'N',
  sfcy   varchar(10)  NOT NULL DEFAULT 'N',
  jsgg   text         NULL,
  jsrq   datetime     NULL DEFAULT NULL,
  jsbmjz datetime     NULL DEFAULT NULL,
  xxcjlr varchar(255) NOT NULL DEFAULT '',
  PRIMARY KEY (mxlb, dddw),
  KEY wq_mxjsdw_dddw (dddw)
) ENGINE=InnoDB DEFAULT CHARSET gbk;

-- Items of a category. An unscored item is inserted without the scoring,
-- ranking and team columns (cjs .. girltt), which then hold these defaults.
CREATE TABLE wq_mxxm (
  lbdm    varchar(20)  NOT NULL,
  lbmc    varchar(100) NOT NULL DEFAULT '',
  mxxm    varchar(20)  NOT NULL,
  xmmc    varchar(100) NOT NULL DEFAULT '',
  xmpl    varchar(10)  NOT NULL DEFAULT 'N',
  tzbz    varchar(10)  NOT NULL DEFAULT 'N',
  xmdyzb  int          NOT NULL DEFAULT 0,
  bz      text         NULL,
  zdbms   int          NOT NULL DEFAULT 0,
  zsbms   int          NOT NULL DEFAULT 0,
  nnbl    varchar(50)  NOT NULL DEFAULT '',
  sfynlyq varchar(10)  NOT NULL DEFAULT 'N',
  qsnl    datetime     NULL DEFAULT NULL,
  jsnl    datetime     NULL DEFAULT NULL,
  cjtjf   varchar(10)  NOT NULL DEFAULT 'N',
  cjs     int          NOT NULL DEFAULT 0,
  lc      int          NOT NULL DEFAULT 0,
  lrfs    int          NOT NULL DEFAULT 1,
  cjbt    varchar(500) NOT NULL DEFAULT '',
  cjgs    varchar(500) NOT NULL DEFAULT '',
  pmfs    varchar(255) NOT NULL DEFAULT '',
  pmfs1   int          NOT NULL DEFAULT 1,
  pmfs2   int          NOT NULL DEFAULT 1,
  jjbl1   float        NOT NULL DEFAULT 0,
  jjbl2   float        NOT NULL DEFAULT 0,
  jjbl3   float        NOT NULL DEFAULT 0,
  sftt    varchar(10)  NOT NULL DEFAULT 'N',
  hhtt    int          NOT NULL DEFAULT 0,
  boytt   int          NOT NULL DEFAULT 0,
  girltt  int          NOT NULL DEFAULT 0,
  ljxzxm  varchar(10)  NOT NULL DEFAULT 'N',
  user1   varchar(255) NULL DEFAULT NULL,
  user2   varchar(255) NULL DEFAULT NULL,
  PRIMARY KEY (lbdm, mxxm)
) ENGINE=InnoDB DEFAULT CHARSET gbk;

-- Group code and an applicable-groups value that contains it; maintained by hand.
CREATE TABLE wq_zbb (
  zbdm   int          NOT NULL,
  syzb   int          NOT NULL,
  PRIMARY KEY (zbdm, syzb),
  KEY wq_zbb_syzb (syzb)
) ENGINE=InnoDB DEFAULT CHARSET gbk;

-- Designated units. user2 links the account that runs the unit:
-- "<gzdw>|<yhm>", or "无", or empty.
CREATE TABLE wq_dddw (
  dwmc   varchar(100) NOT NULL,
  dwdz   varchar(255) NOT NULL DEFAULT '',
  szqy   varchar(100) NOT NULL DEFAULT '',
  xxfz   varchar(50)  NOT NULL DEFAULT '',
  xxdh   varchar(50)  NOT NULL DEFAULT '',
  jsfz   varchar(50)  NOT NULL DEFAULT '',
  jsdh   varchar(50)  NOT NULL DEFAULT '',
  xxjj   text         NULL,
  user2  varchar(200) NOT NULL DEFAULT '',
  PRIMARY KEY (dwmc),
  KEY wq_dddw_user2 (user2)
) ENGINE=InnoDB DEFAULT CHARSET gbk;

-- Region names offered in the designated-unit form; maintained by hand.
CREATE TABLE wq_qyb (
  qymc   varchar(100) NOT NULL,
  PRIMARY KEY (qymc)
) ENGINE=InnoDB DEFAULT CHARSET gbk;

-- A school's registration form for a category. The insert leaves out the
-- entry count user6, the check-in flag user5 and the spare columns.
CREATE TABLE wq_bmxxb (
  yhm     varchar(50)  NOT NULL,
  xx      varchar(100) NOT NULL DEFAULT '',
  xxdz    varchar(255) NOT NULL DEFAULT '',
  yb      varchar(20)  NOT NULL DEFAULT '',
  lxdh    varchar(50)  NOT NULL DEFAULT '',
  mxlb    varchar(20)  NOT NULL,
  zb      int          NOT NULL DEFAULT 0,
  yjcsrs  int          NOT NULL DEFAULT 0,
  csrs    int          NOT NULL DEFAULT 0,
  ldxm    varchar(255) NOT NULL DEFAULT '',
  lddh    varchar(100) NOT NULL DEFAULT '',
  jlxm    varchar(255) NOT NULL DEFAULT '',
  jldh    varchar(100) NOT NULL DEFAULT '',
  byyxm   varchar(255) NOT NULL DEFAULT '',
  byydh   varchar(100) NOT NULL DEFAULT '',
  ldbzsrs int          NOT NULL DEFAULT 0,
  ldbzsts int          NOT NULL DEFAULT 0,
  ldgzsrs int          NOT NULL DEFAULT 0,
  ldgzsts int          NOT NULL DEFAULT 0,
  xsbzsrs int          NOT NULL DEFAULT 0,
  xsbzsts int          NOT NULL DEFAULT 0,
  xsgzsrs int          NOT NULL DEFAULT 0,
  xsgzsts int          NOT NULL DEFAULT 0,
  dddw    varchar(100) NOT NULL DEFAULT '',
  user1   varchar(255) NULL DEFAULT NULL,
  user2   varchar(255) NULL DEFAULT NULL,
  user3   int          NULL DEFAULT NULL,
  user4   varchar(255) NULL DEFAULT NULL,
  user5   varchar(10)  NOT NULL DEFAULT '',
  user6   int          NOT NULL DEFAULT 0,
  PRIMARY KEY (yhm, mxlb),
  KEY wq_bmxxb_mxlb_dddw (mxlb, dddw),
  KEY wq_bmxxb_dddw (dddw)
) ENGINE=InnoDB DEFAULT CHARSET gbk;

-- One row per participant and item. The insert leaves out the number plate
-- user1 (NULL until plates are made), the spare user2 and the custom order
-- user4 (0 = not set).
CREATE TABLE wq_xsbm (
  yhm    varchar(50)  NOT NULL,
  xsxm   varchar(50)  NOT NULL DEFAULT '',
  xb     varchar(10)  NOT NULL DEFAULT '',
  sfzh   varchar(50)  NOT NULL,
  zb     int          NOT NULL DEFAULT 0,
  csny   date         NULL DEFAULT NULL,
  nl     int          NOT NULL DEFAULT 0,
  lbdm   varchar(20)  NOT NULL,
  mxxm   varchar(20)  NOT NULL,
  xmpl   varchar(255) NOT NULL DEFAULT '',
  tzbz   varchar(255) NOT NULL DEFAULT '',
  fdy    varchar(100) NOT NULL DEFAULT '',
  user1  varchar(20)  NULL DEFAULT NULL,
  user2  varchar(255) NULL DEFAULT NULL,
  user3  int          NOT NULL DEFAULT 0,
  user4  int          NOT NULL DEFAULT 0,
  PRIMARY KEY (yhm, lbdm, sfzh, mxxm),
  KEY wq_xsbm_lbdm_mxxm (lbdm, mxxm),
  KEY wq_xsbm_lbdm_sfzh (lbdm, sfzh)
) ENGINE=InnoDB DEFAULT CHARSET gbk;

-- Score records, one per participant and item. A creating insert names the
-- person and key columns, scrq, scyh, sfyx and at most the raw scores; raw
-- scores stay NULL (empty) until written, everything computed starts at 0
-- or empty text.
CREATE TABLE wq_cjb (
  yhm    varchar(50)  NOT NULL,
  xsxm   varchar(50)  NOT NULL DEFAULT '',
  xb     varchar(10)  NOT NULL DEFAULT '',
  sfzh   varchar(50)  NOT NULL,
  zb     int          NOT NULL DEFAULT 0,
  lbdm   varchar(20)  NOT NULL,
  mxxm   varchar(20)  NOT NULL,
  cj1    double       NULL DEFAULT NULL,
  cj2    double       NULL DEFAULT NULL,
  cj3    double       NULL DEFAULT NULL,
  cj4    double       NULL DEFAULT NULL,
  cj5    double       NULL DEFAULT NULL,
  cj6    double       NULL DEFAULT NULL,
  cj7    double       NULL DEFAULT NULL,
  cj8    double       NULL DEFAULT NULL,
  cj9    double       NULL DEFAULT NULL,
  cj10   double       NULL DEFAULT NULL,
  cj11   double       NOT NULL DEFAULT 0,
  cj12   double       NOT NULL DEFAULT 0,
  cj13   double       NOT NULL DEFAULT 0,
  cj14   double       NOT NULL DEFAULT 0,
  cj15   double       NOT NULL DEFAULT 0,
  cj16   double       NOT NULL DEFAULT 0,
  pm     int          NOT NULL DEFAULT 0,
  jjh    int          NOT NULL DEFAULT 0,
  jjm    varchar(20)  NOT NULL DEFAULT '',
  scrq   datetime     NULL DEFAULT NULL,
  scyh   varchar(50)  NOT NULL DEFAULT '',
  sfyx   varchar(10)  NOT NULL DEFAULT 'N',
  ttpm   int          NOT NULL DEFAULT 0,
  ttcj1  double       NOT NULL DEFAULT 0,
  ttcj2  double       NOT NULL DEFAULT 0,
  ttcj3  double       NOT NULL DEFAULT 0,
  ttcj4  double       NOT NULL DEFAULT 0,
  ttcj5  double       NOT NULL DEFAULT 0,
  ttcj6  double       NOT NULL DEFAULT 0,
  ttmch  int          NOT NULL DEFAULT 0,
  ttmc   int          NOT NULL DEFAULT 0,
  ttjj   varchar(20)  NOT NULL DEFAULT '',
  ttjjh  int          NOT NULL DEFAULT 0,
  PRIMARY KEY (yhm, sfzh, lbdm, mxxm),
  KEY wq_cjb_lbdm_mxxm (lbdm, mxxm),
  KEY wq_cjb_yhm_lbdm (yhm, lbdm)
) ENGINE=InnoDB DEFAULT CHARSET gbk;
