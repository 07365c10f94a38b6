-- The local coupon database shipped with the program ("dorvane_coupon.sqlite").
-- The build turns this file into the database that is copied into the data
-- directory on first start; the program itself never creates or alters a table.
--
-- Every value is written and read as text. `version` has integer affinity so
-- that the record versions the server sends as decimal text sort in numeric
-- order; `creatTime` ("yyyy-MM-dd HH:mm:ss") sorts in time order as text.
-- No column is unique: the record download only inserts, and a record seen
-- twice must not cost the rest of its page.

CREATE TABLE t_coupon_rules (
    id             TEXT,
    amount         TEXT,
    coupon_content TEXT,
    is_deleted     TEXT,
    reserve1       TEXT
);

CREATE TABLE com_tallwick_android_lhmc_bean_ReturnCouponActivityBean (
    showMicrowebAuditStatus TEXT,
    show_microweb           TEXT,
    isFirstExtension        TEXT,
    deadline_day            TEXT,
    status                  TEXT,
    use_limit_detail        TEXT,
    use_limit               TEXT,
    auditStatus             TEXT
);

CREATE TABLE com_tallwick_android_lhmc_bean_SendCouponRecordInfo (
    id           TEXT,
    creatTime    TEXT,
    linkmanName  TEXT,
    linkmanTel   TEXT,
    consumeCount TEXT,
    version      INTEGER,
    coupons      TEXT
);

CREATE INDEX send_coupon_record_version ON com_tallwick_android_lhmc_bean_SendCouponRecordInfo (version);
CREATE INDEX send_coupon_record_creat_time ON com_tallwick_android_lhmc_bean_SendCouponRecordInfo (creatTime);
