#pragma once

#include "platform/db/value.h"

#include <QDateTime>
#include <QString>

// The rows of the competition database as plain records. Field names are the
// column names; texts are QString, whole numbers qint64, reals double, dates
// and date-times QDateTime. A date that is NULL reads as the null date
// (db::null_date_time()), which is also every date field's starting value.

namespace model {

// wq_yhb: one login account.
struct UserAccount {
    QString yhm;   // login name, the key
    QString mm;    // Argon2id hash (or an old plain password until the next login)
    QString yhlx;  // UserType "1", "2", "3"
    QString xm;
    QString xb;    // Sex
    QString lxdh;
    QString gzdw;  // work unit (a school account's school)
    QString dwdz;
    QString dwdh;
    QString dzyj;
    QString qq;
    QString sfsh;  // audited: YesNo
    QDateTime sqrq = db::null_date_time();  // application time
    QDateTime dlrq = db::null_date_time();  // last login; null until the first
    QString bz;
};

// wq_mxlb: one competition category.
struct CompetitionCategory {
    QString lbdm;  // upper-case code, the key
    QString lbmc;
    QString sfqy;  // enabled: YesNo
    QDateTime qsrq = db::null_date_time();  // registration period from
    QDateTime jsrq = db::null_date_time();  // to
    qint64 zdxzxm = 0;                      // most counted items per participant
    QDateTime nlqz = db::null_date_time();  // age reference date
    QDateTime scrq = db::null_date_time();  // creation date
};

// wq_mxxm: one item of a category; key (lbdm, mxxm).
struct CompetitionItem {
    QString lbdm;
    QString lbmc;
    QString mxxm;
    QString xmmc;
    QString xmpl;      // remark column: YesNo
    QString tzbz;      // partner column: YesNo
    qint64 xmdyzb = 0; // ApplicableGroups
    QString bz;        // rules
    qint64 zdbms = 0;  // most entries of a school; 0 = no limit
    qint64 zsbms = 0;  // least entries expected of a school
    QString nnbl;      // sex ratio as typed
    QString sfynlyq;   // birth-date rule: YesNo
    QDateTime qsnl = db::null_date_time();
    QDateTime jsnl = db::null_date_time();
    QString cjtjf;     // scored: YesNo
    qint64 cjs = 0;    // number of raw scores, 1..10
    qint64 lc = 0;     // rounds
    qint64 lrfs = 0;   // ScoreEntryMode
    QString cjbt;      // score titles
    QString cjgs;      // composite formula
    QString pmfs;      // ranking order
    qint64 pmfs1 = 0;  // RankingScope
    qint64 pmfs2 = 0;  // RankingPartition
    float jjbl1 = 0;   // award percentages, stored in single precision
    float jjbl2 = 0;
    float jjbl3 = 0;
    QString sftt;      // team results: YesNo
    qint64 hhtt = 0;
    qint64 boytt = 0;
    qint64 girltt = 0;
    QString ljxzxm;    // counts toward the category's zdxzxm: YesNo
    QString user1;
    QString user2;
};

// wq_dddw: one designated unit.
struct DesignatedUnit {
    QString dwmc;  // the key
    QString dwdz;
    QString szqy;  // region (wq_qyb.qymc)
    QString xxfz;
    QString xxdh;
    QString jsfz;
    QString jsdh;
    QString xxjj;
    QString user2; // linked account "<gzdw>|<yhm>", "无" or empty
};

// wq_mxjsdw: a designated unit hosting a category; key (mxlb, dddw).
struct CategoryVenue {
    QString mxlb;
    QString dddw;
    QString qzcs;  // compulsory: YesNo
    QString sfcy;  // the unit takes part: YesNo
    QString jsgg;  // the unit's notice for the category
    QDateTime jsrq = db::null_date_time();    // competition date
    QDateTime jsbmjz = db::null_date_time();  // the unit's registration deadline
    QString xxcjlr;
};

// wq_xxb: one notice.
struct Notice {
    qint64 xh = 0;  // number, the key
    QString bt;
    QString nr;
    QString sq;     // signature line
    QString sfxs;   // filled with "Y" on insert, never read
};

// wq_qxsz: the settings row (ID "123456").
struct SystemSettings {
    QString ID;
    QString ckbt;  // title text
    QDateTime bmkqsj = db::null_date_time();  // registration period from
    QDateTime bmgbsj = db::null_date_time();  // to
    QString yhsq;  // sign-up switch: YesNo
    QString yhdl;  // school-user login switch: YesNo
    qint64 mxbmrs = 0;  // most participants of a school in one category
    qint64 bmrcx = 0;
    QString bz;    // results web address
};

// wq_bbb: the version clients must have.
struct VersionRecord {
    QString bbh;
    QString xzdz;  // download address
    QString sfqz;
    QString bz;
};

// wq_qyb: a region name.
struct Region {
    QString qymc;
};

// wq_bmxxb: a school's registration for a category; key (yhm, mxlb).
struct SchoolRegistration {
    QString yhm;
    QString xx;
    QString xxdz;
    QString yb;
    QString lxdh;
    QString mxlb;
    qint64 zb = 0;      // GroupCode
    qint64 yjcsrs = 0;  // expected participants
    qint64 csrs = 0;    // participants (distinct sfzh)
    QString ldxm;
    QString lddh;
    QString jlxm;
    QString jldh;
    QString byyxm;
    QString byydh;
    qint64 ldbzsrs = 0;
    qint64 ldbzsts = 0;
    qint64 ldgzsrs = 0;
    qint64 ldgzsts = 0;
    qint64 xsbzsrs = 0;
    qint64 xsbzsts = 0;
    qint64 xsgzsrs = 0;
    qint64 xsgzsts = 0;
    QString dddw;       // chosen designated unit
    QString user1;
    QString user2;
    qint64 user3 = 0;
    QString user4;
    QString user5;      // check-in flag: "Y" or empty
    qint64 user6 = 0;   // entries (participant and item pairs)
};

// wq_xsbm: one participant in one item; key (yhm, lbdm, sfzh, mxxm).
struct ParticipantEntry {
    QString yhm;
    QString xsxm;
    QString xb;        // Sex
    QString sfzh;      // participant number
    qint64 zb = 0;     // GroupCode
    QDateTime csny = db::null_date_time();  // birth date
    qint64 nl = 0;     // age
    QString lbdm;
    QString mxxm;
    QString xmpl;
    QString tzbz;
    QString fdy;
    QString user1;     // number plate, empty until made
    QString user2;
    qint64 user3 = 0;  // registration order
    qint64 user4 = 0;  // custom order; 0 = not set
};

// wq_cjb: the score record of one entry; same key as the entry.
struct ScoreRecord {
    QString yhm;
    QString xsxm;
    QString xb;
    QString sfzh;
    qint64 zb = 0;
    QString lbdm;
    QString mxxm;
    // Raw scores; a score not yet written is NULL in the table and 0 here.
    double cj1 = 0, cj2 = 0, cj3 = 0, cj4 = 0, cj5 = 0, cj6 = 0, cj7 = 0, cj8 = 0, cj9 = 0, cj10 = 0;
    // Composite scores.
    double cj11 = 0, cj12 = 0, cj13 = 0, cj14 = 0, cj15 = 0, cj16 = 0;
    qint64 pm = 0;   // rank; 0 = none
    qint64 jjh = 0;  // AwardLevel
    QString jjm;     // award name
    QDateTime scrq = db::null_date_time();  // creation time
    QString scyh;    // creating user
    QString sfyx;    // scores saved: YesNo
    qint64 ttpm = 0; // position in the school's team; 0 = not a member
    double ttcj1 = 0, ttcj2 = 0, ttcj3 = 0, ttcj4 = 0, ttcj5 = 0, ttcj6 = 0;
    qint64 ttmch = 0;  // team rank value; 0 = no team result
    qint64 ttmc = 0;   // team place
    QString ttjj;      // team award name
    qint64 ttjjh = 0;  // team AwardLevel
};

// wq_zbb: a group code and an applicable-groups value that contains it.
struct GroupMaskEntry {
    qint64 zbdm = 0;
    qint64 syzb = 0;
};

}  // namespace model
